/*
 * Turns constants the build passes in into the strings the program shows about itself, keeping no
 * state between calls.
 */
#include "shell/ProductInfo.h"

// The build passes these from the project's version and its cache; see src/CMakeLists.txt.
#ifndef VARNO_VERSION
#error "VARNO_VERSION is set by the build"
#endif

namespace varno {

QString ProgramVersion()
{
    return QStringLiteral(VARNO_VERSION);
}

QString VersionText()
{
    return QStringLiteral("v%1  Build %2").arg(QStringLiteral(VARNO_VERSION_SHORT),
                                                QStringLiteral(VARNO_BUILD_NUMBER));
}

QString ContactLine(const QString& contact)
{
    const QString trimmed = contact.trimmed();
    if (trimmed.isEmpty())
        return {};
    // A text containing "://" counts as a web page and gets the neutral label; anything else, a
    // page written without its scheme included, is announced as an e-mail address.
    if (trimmed.contains(QStringLiteral("://")))
        return QStringLiteral("Suggestions and Bugs:  ") + trimmed;
    return QStringLiteral("Email Suggestions and Bugs to:  ") + trimmed;
}

QString ConfiguredContact()
{
    return QStringLiteral(VARNO_CONTACT);
}

QString ProgramIconName()
{
    return QStringLiteral(VARNO_APP_ID);
}

} // namespace varno
