#pragma once

#include <QList>
#include <QObject>

#include "web/PageLinks.h"
#include "web/ScreenReader.h"

class QImage;
class QLineEdit;
class TForm1;
class TForm2;

// The link window's capture mode: loading or surfing to a page, copying the rendered
// page from the screen into the 880x440 capture bitmap one-to-one or stretched,
// viewing it, and "Make Web Page", which turns it into a new project's picture. Owned
// by the link window, whose capture panel it serves.
class WebCapture : public QObject {
    Q_OBJECT
public:
    explicit WebCapture(TForm2& linkWindow);

    // How the screen is read; the path taken is reported by Screen.path().
    ScreenReader Screen;

public slots:
    void Edit5Click();
    void Edit5Enter();
    void Edit5KeyUp(int key);
    void Button2Click();       // "Surf"
    void SpeedButton2Click();  // help
    void capbutwClick();       // "Capture WSWG"
    void capstwClick();        // "Capture and Stretch"
    void Button1Click();       // "Finished Viewing Captured Image"
    void butweb1Click();       // "Make Web Page"

    // Makes the working picture a small page: 440x220 through the half-size JPEG reload.
    void sizehalf_jpg();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The capture bitmap made blank, then the windows given time to repaint.
    void prepareBitmap();
    void showCapture(const QImage& bitmap);
    // Shows the captured-picture view, widening the window when it leaves no room.
    void showCaptureView();
    // The same round trip through the temporary JPEG at full size.
    void fullsize_jpg();
    // The round trip through the temporary JPEG, at half size for the small page; its
    // radio button chosen, or the disk-full error shown when it failed.
    void reloadAtPageSize(bool small);
    void showDiskFullError();
    // The page's links as the browser now shows them; none when it does not answer
    // within a second.
    PageLinks::Report askForLinks();
    // Writes one RECT area per kept link rectangle into the page document, halved
    // when the picture became a small page, in the order of the page.
    void keepLinks(const QList<PageLinks::Area>& links);
    // The end of either page size: the hint for the next step, and the link window closed.
    void finishPageSize();

    // The captured page's links in capture-bitmap pixels: part of the capture, and
    // emptied with it.
    QList<PageLinks::Area> links_;

    TForm2& form2;
    TForm1& form1;
    // The filtered box, kept here: its events also arrive while the link window is
    // being destroyed, when the window's own members may no longer be read.
    QLineEdit* const edit5_;
};
