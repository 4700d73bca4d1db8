/*
 * Gives each NamedComboBox an accessible interface whose name is accessibleName() and whose value
 * is the box's text. Qt obtains that interface through a factory which the constructor registers.
 */
#include "base/NamedComboBox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>

namespace {

class NamedComboBoxAccessible : public QAccessibleWidget {
public:
    explicit NamedComboBoxAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        const auto* box = static_cast<const QComboBox*>(widget());
        switch (t) {
            case QAccessible::Name:
                return box->accessibleName();
            case QAccessible::Value:
                return box->isEditable() && box->lineEdit() ? box->lineEdit()->text() : box->currentText();
            default:
                return QAccessibleWidget::text(t);
        }
    }
};

QAccessibleInterface* namedComboBoxFactory(const QString& className, QObject* object) {
    // Qt matches on the meta-object's class name, which Q_OBJECT provides; null leaves other
    // classes to other factories.
    if (className == QLatin1String("NamedComboBox") && object && object->isWidgetType())
        return new NamedComboBoxAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

}  // namespace

NamedComboBox::NamedComboBox(QWidget* parent) : QComboBox(parent) {
    // The static's initializer runs once per process, at the first box, so later boxes register
    // nothing.
    static const bool installed = [] {
        QAccessible::installFactory(namedComboBoxFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
