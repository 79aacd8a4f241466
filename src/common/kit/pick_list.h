#pragma once

#include <QDialog>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

#include "common/kit/child_window.h"
#include "common/kit/result_table.h"
#include "common/services/statement.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Grid;
class RowSet;
}  // namespace platform

namespace common {

// The general pick list: the codes and names that ctx().lookupSql reads (columns CODIGO
// and NOME, its "?" bound to ctx().lookupParams) under the caption ctx().lookupCaption.
// A double-click on a row, or Enter on the highlighted row, picks; Esc and "&Cancelar"
// close without a pick. It writes nothing: the caller puts the pick where it belongs.
class frmGridAll : public QDialog, public FieldHost {
  public:
    explicit frmGridAll(QWidget* parent = nullptr);

    // Shows the list modally and returns the code picked.
    static std::optional<QString> choose(QWidget* caller);

    std::optional<QString> picked() const { return picked_; }
    platform::Grid* grid() const { return grdconsulta_; }

    // Fills the list from the lookup request; runs when the list is first shown (and
    // again on a later focus of "&Cancelar" while a failed fill left it empty).
    void LoadList();

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    platform::Grid* grdconsulta_ = nullptr;
    QPushButton* cmdFim_ = nullptr;
    bool firstLoad_ = true;
    std::optional<QString> picked_;
};

// Every pick list's grid: a double-click on a data row, or Enter on the highlighted
// one, hands `pick` the row's code (column 0); the header row and a blank code give
// nothing. The grid is declared a field of `host` (returned, for its hint), so Enter
// reaches it.
FieldHost::Field& PickRowsOf(FieldHost& host, platform::Grid* grid,
                             std::function<void(const QString&)> pick);

// Whether the general pick list opened next shows its names as menu captions,
// without their "&" (the look-up that opens it says so, and clears it after).
void ShowNamesAsMenuCaptions(bool on);

// The general pick list's result: codes and names of the rows read (a name that is
// null shows as one blank; menu captions without their "&"), the name column taking the
// room left.
ResultTable PickListResult(const platform::RowSet& rows, int capacity, bool menuCaptions = false);

// What the application list is filtered by, as typed.
struct ApplicationFilter {
    QString code = {};         // txtCódigo
    QString shortName = {};    // txtNome
    QString status = {};       // txtStatus
    QString description = {};  // txtRazão
    QString costCentre = {};   // txtCentroCustos
    bool open = true;          // "Abertas"
    bool closed = false;       // "Encerradas"
};

// The applications of the company and unit that allow budgets, with the filters that
// apply: a text filter of two or more characters is compared with LIKE, a status with
// "="; one situation box alone keeps open or closed applications.
Statement ApplicationListStatement(const ApplicationFilter& filter, const QString& company,
                                   const QString& unit);

// A stored YYYYMMDD date as the list shows it: DD/MM/YYYY, or 10 blanks when blank.
QString ListDateText(const QString& stored);

// The application list's result: 14 shown columns and the 4 raw dates the date
// columns sort by, the code column fixed.
ResultTable ApplicationListResult(const platform::RowSet& rows, int capacity);

// The application pick list: the user filters and lists ("&Processar") the customer
// applications, and a double-click on a row (or Enter on it) picks its code.
class frmGridAplicacao : public QDialog, public FieldHost {
  public:
    explicit frmGridAplicacao(QWidget* parent = nullptr);

    static std::optional<QString> choose(QWidget* caller);

    std::optional<QString> picked() const { return picked_; }
    platform::Grid* grid() const { return grdconsulta_; }

    void onProcessar();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    ApplicationFilter filter() const;

    QLineEdit* txtCodigo_;
    QLineEdit* txtNome_;
    QLineEdit* txtStatus_;
    QLineEdit* txtRazao_;
    QLineEdit* txtCentroCustos_;
    QCheckBox* checkTipo_;
    QCheckBox* abertas_;
    QCheckBox* encerradas_;
    QPushButton* cmdConsultar_;
    QPushButton* cmdFim_;
    platform::Grid* grdconsulta_;
    std::optional<QString> picked_;
};

}  // namespace common
