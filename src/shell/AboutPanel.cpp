#include "shell/AboutPanel.h"

#include "browser_link/BrowserLink.h"
#include "browser_link/MainWindowCaption.h"
#include "shell/ProductInfo.h"
#include "widgets/BuiltInPictures.h"
#include "widgets/ClickLabel.h"
#include "widgets/Controls.h"
#include "widgets/Look.h"

#include <QLabel>

namespace varno {

AboutPanel::AboutPanel(QWidget* parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("Frame3D3"));

    auto* avatarPicture = new QLabel(this);
    avatarPicture->setObjectName(QStringLiteral("Image1"));
    avatarPicture->setPixmap(Picture(pictures::kAboutAvatar));
    avatarPicture->setScaledContents(true);
    PlaceTwips(avatarPicture, 600, 240, 2745, 2775);

    // Label11 first, so that the cyan Label26 lies in front of its grey shadow.
    AddLabel(this, QStringLiteral("Label11"), MainWindowCaption(), {30, 255, 3930, 255},
             {.colour = colours::kGrey, .alignment = Qt::AlignHCenter, .transparent = true, .points = 12});
    AddLabel(this, QStringLiteral("Label26"), MainWindowCaption(), {15, 240, 3930, 255},
             {.colour = colours::kCyan, .alignment = Qt::AlignHCenter, .transparent = true, .points = 12});

    AddLabel(this, QStringLiteral("Label12"), VersionText(), {585, 555, 2730, 270},
             {colours::kCyan, Qt::AlignHCenter, true});

    onTopSwitch_ = AddControl<ClickLabel>(this, QStringLiteral("Label30"), {15, 765, 615, 480});
    SetLabelLook(onTopSwitch_, {colours::kRed, Qt::AlignHCenter, true});
    onTopSwitch_->setCursor(Qt::PointingHandCursor);

    // Beneath the on-top switch and like it: a click or Space goes to the next pace.
    // A little smaller, so that "varno.ini" fits beside the picture.
    paceSwitch_ = AddControl<ClickLabel>(this, QStringLiteral("PaceSwitch"), {15, 1365, 660, 720});
    SetLabelLook(paceSwitch_, {.colour = colours::kRed, .alignment = Qt::AlignHCenter, .transparent = true, .points = 7.5});
    paceSwitch_->setCursor(Qt::PointingHandCursor);
    paceSwitch_->setToolTip(QStringLiteral("How fast varno types. Fast: each key held 1 ms, 4 ms apart. Careful: "
                                           "held 20 ms, 20 ms apart, for a browser that misses keys."));

    // The contact line only when the build was given a home page or an address to show.
    QLabel* contactLine = AddLabel(this, QStringLiteral("Label17"), ContactLine(ConfiguredContact()),
                               {645, 2595, 2685, 375}, {colours::kCyan, Qt::AlignHCenter, true});
    contactLine->setVisible(!contactLine->text().isEmpty());
}

} // namespace varno
