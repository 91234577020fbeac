#include "shell/AboutPanel.h"

#include "browser_link/BrowserLink.h"
#include "shell/ClickLabel.h"
#include "shell/Look.h"
#include "shell/ProductInfo.h"

#include <QLabel>
#include <QPixmap>

namespace varno {

namespace {

QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, const QColor& colour,
                 const QFont& font)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    label->setFont(font);
    SetTextColour(label, colour);
    MakeTransparent(label);
    return label;
}

} // namespace

AboutPanel::AboutPanel(QWidget* parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("Frame3D3"));

    auto* image1 = new QLabel(this);
    image1->setObjectName(QStringLiteral("Image1"));
    image1->setPixmap(QPixmap(QStringLiteral(":/varno/about_avatar.svg")));
    image1->setScaledContents(true);
    PlaceTwips(image1, 600, 240, 2745, 2775);

    // Label11 first, so that the cyan Label26 lies in front of its grey shadow.
    QLabel* label11 = AddLabel(this, "Label11", MainWindowCaption(), colours::kGrey, DialogFont(12));
    PlaceTwips(label11, 30, 255, 3930, 255);
    QLabel* label26 = AddLabel(this, "Label26", MainWindowCaption(), colours::kCyan, DialogFont(12));
    PlaceTwips(label26, 15, 240, 3930, 255);

    QLabel* label12 = AddLabel(this, "Label12", VersionText(), colours::kCyan, DialogFont());
    PlaceTwips(label12, 585, 555, 2730, 270);

    label30_ = new ClickLabel(this);
    label30_->setObjectName(QStringLiteral("Label30"));
    label30_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label30_->setWordWrap(true);
    label30_->setFont(DialogFont());
    label30_->setCursor(Qt::PointingHandCursor);
    SetTextColour(label30_, colours::kRed);
    MakeTransparent(label30_);
    PlaceTwips(label30_, 15, 765, 615, 480);

    QLabel* label17 = AddLabel(this, "Label17",
                               QStringLiteral("Email Suggestions and Bugs to:  ") + ContactAddress(),
                               colours::kCyan, DialogFont());
    PlaceTwips(label17, 645, 2595, 2685, 375);
}

} // namespace varno
