/*
 * Declares the window that edits the function catalogue by overriding AccessWindow's hooks for
 * browsing, stepping and writing. The boxes hold the entry being edited, and the private store
 * does the database work on it.
 */
#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "access/access_store.h"
#include "access/access_window.h"

class QLabel;
class QLineEdit;

namespace access_control {

// The function catalogue (menu 1.1.1): one row per function of the system, kept by
// hand one code at a time.
class frmTabQVFun : public AccessWindow {
    Q_OBJECT
  public:
    explicit frmTabQVFun(QWidget* parent = nullptr);
    ~frmTabQVFun() override;

    QLineEdit* txtCodigo;     // txtCódigo
    QLineEdit* txtDescricao;  // txtDescrição
    QLineEdit* txtNome;
    QLineEdit* txtModulo;
    QLabel* lblCodigo;  // lblCódigo

  protected:
    void fillBrowse(common::ResultTable& table) override;
    void keysFromBrowseRow(int r) override;
    bool showNeighbour(bool forward) override;
    std::optional<QString> keyEnd(QWidget* key, bool forward) const override;
    std::optional<WriteRefusal> includeRecord() override;
    std::optional<WriteRefusal> alterRecord() override;
    std::optional<WriteRefusal> deleteRecord() override;
    // Left empty on purpose of the override: this window does nothing when asked to refresh its
    // record.
    void refreshRecord() override {}
    QString storedRecord() override;
    QWidget* homeField() const override { return txtCodigo; }
    QWidget* afterUser() const override { return nullptr; }

  private:
    bool checkCode();
    void showEntry(const FunctionEntry& entry);
    FunctionEntry entry() const;

    // Owned by the window alone and null until the constructor's last step creates it.
    std::unique_ptr<CatalogueStore> store_;
};

}  // namespace access_control
