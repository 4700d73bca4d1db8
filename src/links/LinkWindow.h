#pragma once

#include <QWidget>

#include "base/Dialogs.h"

class QCheckBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTextEdit;
class QToolButton;
class CoordSpin;
class PictureView;
class SplitterBar;
class TForm1;
class WebBrowser;
class WebCapture;

// The link window: gives an outlined area its URL and ALT text and writes its AREA
// line into the page, positions embossed text, and in its wide form serves
// web-page capture. It is created once, hidden, and only shown and hidden after.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(TForm1& mainWindow);
    ~TForm2() override;

    TForm1& Form1;
    quint8 CaptureMode = 0;

    // The instruction Label10 shows in link mode; a "Write HTML" that writes nothing
    // shows its reason there instead, until the next area.
    static QString instruction() {
        return QStringLiteral(
            "Browse or surf to link location below then add ALT description 'Write HTML' when done");
    }

    // What "Test Link" says of an address that would run script, which it does not
    // open.
    static QString scriptAddressMessage() {
        return QStringLiteral(
            "This address runs a script rather than opening a page, so Zendolyn does not open it.");
    }

    // --- Top panel: link and emboss controls, with the capture panel over them. ---
    QFrame* Panel5 = nullptr;
    CoordSpin* SpinEdit5 = nullptr;  // Left
    QLabel* Label5 = nullptr;
    CoordSpin* SpinEdit6 = nullptr;  // Top
    QLabel* Label6 = nullptr;
    CoordSpin* SpinEdit7 = nullptr;  // Width
    QLabel* Label7 = nullptr;
    CoordSpin* SpinEdit8 = nullptr;  // Height
    QLabel* Label8 = nullptr;
    QLineEdit* Edit3 = nullptr;      // polygon point list, over the spin row
    QPushButton* BitBtn2 = nullptr;  // imprint copyright
    QPushButton* BitBtn3 = nullptr;  // imprint e-mail
    QPushButton* Button4 = nullptr;  // "Done" embossing
    QLabel* Label11 = nullptr;
    QLineEdit* Edit1 = nullptr;      // the link's URL
    QPushButton* BitBtn1 = nullptr;  // "Browse"
    QLabel* Label12 = nullptr;
    QLineEdit* Edit2 = nullptr;           // the link's ALT text
    QToolButton* SpeedButton3 = nullptr;  // stop
    QPushButton* BitBtn5 = nullptr;       // "Test Link"
    QPushButton* Button3 = nullptr;       // "Cancel"
    QPushButton* BitBtn6 = nullptr;       // "Write HTML"
    QLabel* Label10 = nullptr;
    QTextEdit* Memo1 = nullptr;  // information text, seen only in the wide capture form

    // --- Capture panel. ---
    QFrame* Panel2 = nullptr;
    QPushButton* butweb1 = nullptr;       // "Make Web Page"
    QPushButton* capbutw = nullptr;       // "Capture WSWG"
    QPushButton* capstw = nullptr;        // "Capture and Stretch"
    QToolButton* SpeedButton2 = nullptr;  // capture help
    QLineEdit* Edit4 = nullptr;           // the local file shown
    QToolButton* SpeedButton1 = nullptr;  // stop
    QLineEdit* Edit5 = nullptr;           // address to surf to
    QPushButton* Button2 = nullptr;       // "Surf"
    QLabel* Label1 = nullptr;
    QCheckBox* KeepLinksBox = nullptr;  // "Keep the page's links as link areas"

    // --- Browser, divider and captured-picture view. ---
    QFrame* Panel1 = nullptr;
    WebBrowser* WebBrowser1 = nullptr;
    SplitterBar* Splitter1 = nullptr;
    QFrame* Panel3 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    PictureView* Image1 = nullptr;   // the capture, 880x440
    QPushButton* Button1 = nullptr;  // "Finished Viewing Captured Image"

    Dialogs::FileRequest OpenDialog1;

    // Capture mode: the capture panel's commands and the captured-picture view.
    WebCapture* Capture = nullptr;

public slots:
    void FormShow();
    void SpinEdit5Change();
    void SpinEdit6Change();
    void SpinEdit7Change();
    void SpinEdit8Change();
    void Edit1Enter();
    void Edit1KeyUp(int key);
    void BitBtn1Click();
    void BitBtn5Click();
    void SpeedButton3Click();
    void SpeedButton1Click();
    void WebBrowser1BeforeNavigate2();
    void WebBrowser1NavigateComplete2();
    void Button3Click();
    void BitBtn6Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void Button4Click();

    // Lets the user pick a local file and shows it in the browser.
    bool dofileload();

public:
    // Shown again while already open, for another use, the window takes that use's
    // form and controls as when it was first shown.
    void setVisible(bool visible) override;

signals:
    // The imprint buttons pressed: the main window's emboss commands run the passes
    // on the copyright or the e-mail text.
    void copyrightImprintRequested();
    void emailImprintRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void FormCreate();
    void FormClose();
    void buildTopPanel();
    void buildCapturePanel();
    void buildLowerPanels();
    // Lays out the browser panel, the divider and the captured-picture view below
    // the top panel, keeping the browser panel's width.
    void arrange();
    // The main window's outline put back to its resting place, hidden.
    void resetOutline();
    // Shows the controls of the mode the flags choose and hides those that other
    // modes left shown, so no earlier use shows through.
    void showOwnControls();
    // Moves the window, where needed, so that it lies wholly on a screen.
    void keepOnScreen();

    bool enterWrites(const QKeyEvent* event) const;

    bool shownForCapture_ = false;
    // Shown before the window manager had framed the window: its title bar and
    // borders were not counted, so it is placed again once they are known.
    bool placeWhenFramed_ = false;
    // The key last pressed in the URL box, whose release is the box's own.
    int keyPressedInUrl_ = 0;
};
