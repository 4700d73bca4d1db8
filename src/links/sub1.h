#pragma once

#include <QWidget>

class QFrame;
class TForm1;

// The link window: gives an outlined area its URL and ALT text, positions embossed
// text, and in its wide form serves web-page capture.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(TForm1& mainWindow);

    TForm1& Form1;
    quint8 CaptureMode = 0;

    QFrame* Panel5 = nullptr;  // top panel: link and emboss controls, capture panel
    QFrame* Panel1 = nullptr;  // browser frame
    QFrame* Panel3 = nullptr;  // captured-picture view
    QFrame* Panel2 = nullptr;  // capture controls, over the link controls

private:
    void FormCreate();
};
