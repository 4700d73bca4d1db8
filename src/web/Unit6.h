#pragma once

#include <QWidget>

class TForm1;

// The mini browser window: a small framed browser for local pages and web
// addresses, where a published page is shown.
class TForm6 : public QWidget {
    Q_OBJECT
public:
    explicit TForm6(TForm1& mainWindow);

    TForm1& Form1;
};
