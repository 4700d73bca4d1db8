#pragma once

#include <QObject>

class TForm1;

// "Save as web page": writes the page document as an HTML file beside the page's
// JPEG, under the same base name, and shows it in the mini browser.
class PagePublisher : public QObject {
    Q_OBJECT
public:
    explicit PagePublisher(TForm1& form);

public slots:
    void bwebsaveClick();

private:
    TForm1& form_;
};
