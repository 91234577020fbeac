// ReadTitle and the token operations on any title another program may give its window.
#include "FuzzCheck.h"

#include "browser_link/TitleReadout.h"

using namespace varno;

namespace {

// Only a space counts as a blank here; a field ending in a tab or line feed passes.
bool EndsInBlank(const QString& text)
{
    return text.endsWith(u' ');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const QString title = TextOf(data, size);
    const auto readout = ReadTitle(title);
    const qsizetype at = title.indexOf(QStringLiteral(" at "));
    if (!readout) {
        // A refusal is right only when no " facing" follows the first " at ". The search starts
        // past its four characters, so in "X at facing N" the shared blank does not count and
        // refusing is correct.
        FUZZ_CHECK(at < 0 || title.indexOf(QStringLiteral(" facing"), at + 4) < 0,
                   "no readout from '%s'", Shown(title).constData());
        return 0;
    }
    FUZZ_CHECK(at >= 0, "readout without \" at \" in '%s'", Shown(title).constData());
    const QString rest = title.mid(at + 4);
    FUZZ_CHECK(rest.startsWith(readout->positionText), "positionText '%s' of '%s'",
               Shown(readout->positionText).constData(), Shown(title).constData());
    // A missing " facing" gives -1, which fails even for an empty positionText.
    FUZZ_CHECK(rest.indexOf(QStringLiteral(" facing")) >= readout->positionText.size(),
               "positionText '%s' runs past \" facing\"", Shown(readout->positionText).constData());
    FUZZ_CHECK(TrimTrailingBlanks(title).endsWith(readout->facing), "facing '%s' of '%s'",
               Shown(readout->facing).constData(), Shown(title).constData());
    for (const QString* field : {&readout->positionText, &readout->northSouth, &readout->eastWest,
                                 &readout->facing})
        FUZZ_CHECK(!EndsInBlank(*field), "trailing blank in '%s'", Shown(*field).constData());

    // These tokens stand for a position given in words, such as "Ground Zero", and are not cut
    // from the text, so the substring checks below cannot hold for them.
    if (readout->northSouth == u"0N" && readout->eastWest == u"0W"
        && readout->positionText.section(u' ', 0, 0).toUpper() == u"GROUND")
        return 0;
    // A single word goes wholly to eastWest. Otherwise "12N 34E 5a" splits at index 3: northSouth
    // is "12N", and the remainder must start with "34E", whatever follows.
    const qsizetype blank = readout->positionText.indexOf(u' ');
    if (blank < 0) {
        FUZZ_CHECK(readout->northSouth.isEmpty() && readout->eastWest == readout->positionText,
                   "tokens of '%s'", Shown(readout->positionText).constData());
    } else {
        FUZZ_CHECK(readout->northSouth == readout->positionText.left(blank),
                   "northSouth of '%s'", Shown(readout->positionText).constData());
        FUZZ_CHECK(readout->positionText.mid(blank + 1).startsWith(readout->eastWest),
                   "eastWest of '%s'", Shown(readout->positionText).constData());
    }
    for (const QString* token : {&readout->northSouth, &readout->eastWest}) {
        const QString letter = HemisphereLetter(*token);
        // "12N" must give "N", its last character with case unchanged; an empty token must give an
        // empty letter.
        FUZZ_CHECK(letter.size() == (token->isEmpty() ? 0 : 1) && token->endsWith(letter),
                   "HemisphereLetter('%s')", Shown(*token).constData());
        (void)Magnitude(*token);
    }
    return 0;
}
