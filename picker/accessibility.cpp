#include "accessibility.h"

#include "color_button.h"
#include "drawing_surface.h"
#include "main_window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLatin1String>

namespace swatchling {

namespace {

bool IsClass(const QString &classname, const QMetaObject &metaObject)
{
    return classname == QLatin1String(metaObject.className());
}

// Qt asks for each class of an object in turn, most derived first; the
// classes asked about here are ours, so these interfaces win over the ones
// Qt would give their base classes (a generic filler, a frame, a button
// whose press action clicks it). The coloured button copies on a mouse
// release only, and a click from anywhere else does nothing, so it offers
// no press action: only the focus action that every focusable widget has.
QAccessibleInterface *Interface(const QString &classname, QObject *object)
{
    QWidget *const widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (IsClass(classname, frmMain::staticMetaObject))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (IsClass(classname, DrawingSurface::staticMetaObject))
        return new QAccessibleWidget(widget, QAccessible::Canvas);
    if (IsClass(classname, ColorButton::staticMetaObject))
        return new QAccessibleWidget(widget, QAccessible::PushButton);
    return nullptr;
}

} // namespace

void InstallAccessibleInterfaces()
{
    static const bool installed = (QAccessible::installFactory(Interface), true);
    (void)installed;
}

} // namespace swatchling
