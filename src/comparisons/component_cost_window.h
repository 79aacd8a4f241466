#pragma once

#include <QSize>
#include <QString>

#include "common/kit/child_window.h"

class QLabel;

namespace comparisons {

// An item's average unit stock cost by cost component in the three cost currencies
// ("Custo do Item por Componente"), opened from a row of the average cost comparison,
// which waits disabled until it closes.
class frmConQvOrcCMD : public common::ChildWindow {
    Q_OBJECT
  public:
    // The item (16 characters), its description and whether it is inactive, as the
    // comparison's row shows them.
    frmConQvOrcCMD(const QString& item, const QString& description, bool inactive,
                   QWidget* parent = nullptr);
    ~frmConQvOrcCMD() override;

    QLabel* txtProduto = nullptr;
    QLabel* lblStatusInativo = nullptr;
    QLabel* lblDescItem = nullptr;

    // A small window: eight components by three currencies.
    QSize sizeHint() const override { return {620, 340}; }

  protected:
    void query(common::ResultTable& table) override;
    void showEvent(QShowEvent* event) override;

  private:
    QString item_;
    QString unit_;
    bool loaded_ = false;
};

}  // namespace comparisons
