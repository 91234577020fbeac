/*
 * Wires the fakes, the browser link, the run owner and the context together for a panel tested
 * alone. Each later member is built from earlier ones, so their order of declaration matters: the
 * host before its controls, the controls before the link, the link before the run owner. Both
 * settings files live in the temporary folder.
 */
#include "fakes/PanelHarness.h"

#include <QFile>

namespace varno::test {

PanelHarness::PanelHarness()
    : comboListItem(new QComboBox(&host)), label1(new QLabel(&host)),
      link(desktop.windows, desktop.keys, desktop.loop, desktop.messages, comboListItem, label1),
      runs(desktop.services(), link, running), context(desktop.services(), link, running, runs)
{
    comboListItem->setObjectName(QStringLiteral("Combo_ListItem"));
    label1->setObjectName(QStringLiteral("Label1"));
    comboListItem->hide();
    context.SettingsPath = folder.filePath(QStringLiteral("varno.ini"));
    context.ObjectListPath = folder.filePath(QStringLiteral("rado.ini"));
    host.resize(400, 400);
}

namespace {
// Internal linkage keeps this from clashing at link time with the function of the same name in
// varno::test.
void WriteWhole(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text);
}
} // namespace

void PanelHarness::WriteSettings(const QByteArray& text)
{
    WriteWhole(context.SettingsPath, text);
}

QByteArray PanelHarness::ReadSettings() const
{
    QFile file(context.SettingsPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void PanelHarness::WriteObjectList(const QByteArray& text)
{
    WriteWhole(context.ObjectListPath, text);
}

} // namespace varno::test
