#pragma once

#include <QDialog>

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

  signals:
    // A connection file could not be read or written: the program ends.
    void programMustEnd();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void buildForm();
    void fillFolderList();
    void fillFileList();
    void fail(const QString& description);

    void onDirLocalChange(const QString& folder);
    void onDirLocalActivated(QListWidgetItem* item);
    void onFileLocalDoubleClick(QListWidgetItem* item);
    void onAlteraClick();
    void onFimClick();

    QString folder_;
    QString file_;  // full path of the file loaded last
    bool rescaled_ = false;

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
