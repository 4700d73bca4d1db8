#pragma once

#include <QImage>
#include <QWidget>

#include "base/FittingLabel.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QToolButton;
class QAction;
class TForm1;
class WebBrowser;

// The mini browser window: a small framed browser for local pages and web
// addresses, where a published page is shown. The frame picture (the skin) can be
// replaced by the user and is kept in "skin.bmp" beside the program.
class TForm6 : public QWidget {
    Q_OBJECT
public:
    explicit TForm6(TForm1& mainWindow);
    ~TForm6() override;

    TForm1& Form1;

    QStatusBar* StatusBar1 = nullptr;
    // The one text over the status bar's whole width, made to fit it.
    FittingLabel* StatusText = nullptr;
    QWidget* Panel2 = nullptr;
    QLabel* Image1 = nullptr;  // the skin, stretched over Panel2
    QToolButton* SpeedButton1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QWidget* Panel1 = nullptr;
    WebBrowser* WebBrowser1 = nullptr;
    QLabel* Label1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Skins1 = nullptr;
    QAction* ShrinkWebpage1 = nullptr;

    const QImage& skin() const { return skin_; }
    // Where a chosen skin is kept: ProgramFolder + "skin.bmp", or the per-user copy
    // when the program folder cannot be written.
    QString skinPath() const;
    void setStatusText(const QString& text);

    void gotourl(const QString& address);
    void loadwebfile(const QString& path);
    void dofileload();

public slots:
    void FormShow();
    void BitBtn1Click();
    void SpeedButton1Click();
    void WebBrowser1BeforeNavigate2();
    void WebBrowser1NavigateComplete2();
    void Skins1Click();
    void ShrinkWebpage1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void Edit1KeyUp(int key);
    void setSkin(const QImage& picture);

    QImage skin_;
};
