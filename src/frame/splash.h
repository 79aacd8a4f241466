#pragma once

#include <QWidget>

namespace frame {

// "Zuz/ID 1.41": the product title, the major version, "." and then the minor
// version and the revision one after the other.
QString SplashVersionText();

// The window that covers the time between a start by hand and the login window.
class frmSplash : public QWidget {
    Q_OBJECT
  public:
    explicit frmSplash(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// Shows the splash window (centred, half the screen wide, a third high).
void ShowSplash();
// Closes it; the login window calls this while it loads. Nothing when none is shown.
void CloseSplash();
// The splash window shown, or nullptr.
frmSplash* SplashWindow();

}  // namespace frame
