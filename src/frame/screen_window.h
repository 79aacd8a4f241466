#pragma once

#include "common/kit/child_window.h"

class QCheckBox;
class QPushButton;

namespace frame {

// "Parâmetros para Telas - ", the user, the company's name (15) and the server's now.
QString ScreenParamsCaption();

// The user's screen parameters: cascade the child windows, rescale the windows.
class frmTabAmb : public common::ChildWindow {
    Q_OBJECT
  public:
    explicit frmTabAmb(QWidget* parent = nullptr);

  private:
    void onAlterar();
    void loadScreenParams();

    QCheckBox* chkAmbTelas_;
    QCheckBox* chkResAju_;
};

}  // namespace frame
