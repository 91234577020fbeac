#pragma once

#include <QString>
#include <QStringView>

#include <array>

namespace varno::test {

/// The controls by which a test drives a tool of the main window: the panel button that opens
/// it, its Start/Stop button, its status label and its Quit Program button (empty where the
/// tool has none).
struct ToolControls {
    QString name;
    QString panelButton;
    QString start;
    QString status;
    QString quit;
};

/// The controls of the tool of that name ("Straight Line", "Move To Coords", "Floor Builder",
/// "TeleMatic", "Script"); nothing but the name for any other.
inline ToolControls ControlsOf(QStringView name)
{
    static const std::array<ToolControls, 5> tools{{
        {QStringLiteral("Straight Line"), QStringLiteral("SLButton"), QStringLiteral("Command_Ok"),
         QStringLiteral("Status"), QStringLiteral("Command1")},
        {QStringLiteral("Move To Coords"), QStringLiteral("Command6"), QStringLiteral("Command12"),
         QStringLiteral("MVStatus"), QStringLiteral("Command13")},
        {QStringLiteral("Floor Builder"), QStringLiteral("FlButton"), QStringLiteral("Command7"),
         QStringLiteral("Status1"), QStringLiteral("Command8")},
        {QStringLiteral("TeleMatic"), QStringLiteral("Command9"), QString(), QString(), QStringLiteral("Command10")},
        {QStringLiteral("Script"), QStringLiteral("Command22"), QStringLiteral("Command19"),
         QStringLiteral("Label18"), QStringLiteral("Command21")},
    }};
    for (const ToolControls& tool : tools) {
        if (tool.name == name)
            return tool;
    }
    return {name.toString(), {}, {}, {}, {}};
}

} // namespace varno::test
