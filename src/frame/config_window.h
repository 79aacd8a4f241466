#pragma once

#include <QDialog>
#include <QStringList>

#include "common/kit/field_host.h"

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace frame {

// The editor of an existing connection file: a folder and its "*.ini" files; a
// double-click loads one into the four boxes, "&Altera" writes it back.
// (There is no drive list: on this system a folder path names its whole location.)
// Enter moves on from a filled box, changes to the folder selected in the folder
// list, and presses the button that has the focus.
class frmConfiguracao : public QDialog, public common::FieldHost {
    Q_OBJECT
  public:
    explicit frmConfiguracao(const QString& startFolder, QWidget* owner = nullptr);

    // True when the database kind, the connect string and the decimal separator
    // are filled in; otherwise says which is missing and puts the focus there.
    bool ValidateConfig();

    QString folder() const { return folder_; }
    QString loadedFile() const { return file_; }
    // A box's text differs from what the file last read or written holds (from the
    // empty boxes before any): typing not yet written.
    bool holdsUnwrittenTyping() const;
    // Closed by the program (the login window ending, a failure): nobody is asked.
    void closeUnasked();

  signals:
    // A connection file could not be read or written: the program ends.
    void programMustEnd();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    // "&Fim", Esc and the close button: asked first while typing is not yet written.
    void reject() override;

  private:
    void buildForm();
    void fillFolderList();
    void fillFileList();
    void fail(const QString& description);
    QStringList boxTexts() const;
    // The user asked whether what he typed may be lost (`question`); "Não" leaves the
    // keys where they were. True at once when nothing is typed.
    bool mayLoseTyping(const QString& question);

    void onDirLocalChange(const QString& folder);
    void onDirLocalActivated(QListWidgetItem* item);
    void onFileLocalDoubleClick(QListWidgetItem* item);
    void onAlteraClick();
    void onFimClick();

    QString folder_;
    QString file_;  // full path of the file loaded last
    bool rescaled_ = false;
    QStringList written_;         // the boxes as last read or written
    bool programCloses_ = false;  // a failure ends it: nobody is asked

    QListWidget* dirLocal_;
    QListWidget* fileLocal_;
    QLineEdit* txtServidor_;
    QLineEdit* txtConexao_;
    QLineEdit* txtIndicativo_;
    QLineEdit* txtRotEsp_;
    QPushButton* cmdAltera_;
    QPushButton* cmdFim_;
};

}  // namespace frame
