#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <algorithm>

namespace testsupport {

// The descriptors this process holds on any of `paths`, whoever opened them.
inline int descriptorsOn(const QStringList& paths) {
    int held = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd :
         fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t size =
            ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target);
        if (size > 0 && paths.contains(QFile::decodeName(QByteArray(target, size)))) ++held;
    }
    return held;
}

// The locks this process holds on the file `path` names, as the system lists them.
inline int locksHeldOn(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly)) return 0;
    const QString pid = QString::number(::getpid());
    const QString inode = QStringLiteral(":%1").arg(st.st_ino);
    int held = 0;
    // "1: POSIX  ADVISORY  READ 4242 08:02:131090 128 128"
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QStringList fields = QString::fromLatin1(line).split(u' ', Qt::SkipEmptyParts);
        if (fields.size() >= 6 && fields[4] == pid && fields[5].endsWith(inode)) ++held;
    }
    return held;
}

// A user who prints to a file he names: in the print dialog he chooses the PDF file,
// types the name over the one shown and presses "Imprimir". A question about
// overwriting the file he answers as told, any other box he reads and closes; the print
// dialog, back in front after a box, he cancels. While each box stands, the descriptors
// the process holds on `watched` are counted.
class PrintingUser : public QObject {
  public:
    explicit PrintingUser(QStringList watched) : watched_(std::move(watched)) {
        connect(&timer_, &QTimer::timeout, this, &PrintingUser::look);
        timer_.start(20);
    }

    void name(const QString& target, QMessageBox::StandardButton overwrite) {
        target_ = target;
        overwrite_ = overwrite;
        boxes.clear();
        printDialogs = 0;
        mostDescriptors = 0;
    }

    QStringList boxes;
    int printDialogs = 0;
    int mostDescriptors = 0;  // while a box stood

  private:
    void look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (box == answered_) return;
            answered_ = box;
            boxes << box->text();
            mostDescriptors = std::max(mostDescriptors, descriptorsOn(watched_));
            QAbstractButton* answer = box->button(overwrite_);
            if (!answer) answer = box->button(QMessageBox::Ok);
            if (!answer) answer = box->buttons().value(0);
            QTimer::singleShot(0, answer, &QAbstractButton::click);
        } else if (auto* print = qobject_cast<QPrintDialog*>(modal)) {
            if (print == typedIn_) {
                QTimer::singleShot(0, print, &QDialog::reject);
                typedIn_ = nullptr;
                return;
            }
            typedIn_ = print;
            ++printDialogs;
            QTimer::singleShot(0, print, [this, print] { typeAndPrint(print); });
        }
    }

    void typeAndPrint(QPrintDialog* print) {
        auto* printers = print->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* file = print->findChild<QLineEdit*>(QStringLiteral("filename"));
        auto* buttons = print->findChild<QDialogButtonBox*>();
        ASSERT_TRUE(printers && file && buttons);
        // The PDF file, the last of the printers, picked from the list.
        printers->setFocus();
        printers->setCurrentIndex(printers->count() - 1);
        ASSERT_TRUE(file->isEnabled());
        file->setFocus();
        QTest::keyClick(file, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(file, target_);
        // The names the box suggests as it is typed are left unchosen.
        if (QCompleter* names = file->completer()) names->popup()->hide();
        ASSERT_EQ(file->text(), target_);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }

    QStringList watched_;
    QString target_;
    QMessageBox::StandardButton overwrite_ = QMessageBox::No;
    QTimer timer_;
    QPointer<QMessageBox> answered_;
    QPointer<QPrintDialog> typedIn_;
};

}  // namespace testsupport
