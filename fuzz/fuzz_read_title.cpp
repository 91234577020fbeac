// ReadTitle and the token operations on any title another program may give its window.
#include "FuzzCheck.h"

#include "browser_link/TitleReadout.h"

using namespace varno;

namespace {

bool EndsInBlank(const QString& text)
{
    return text.endsWith(u' ');
}

} // namespace

// The title's own text is the reference here: each field ReadTitle gives is compared with the part
// of the title it should come from, so no expected values are needed.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const QString title = TextOf(data, size);
    const auto readout = ReadTitle(title);
    const qsizetype at = title.indexOf(QStringLiteral(" at "));
    if (!readout) {
        // A missing readout is right only when " at " is absent or no " facing" follows it. The
        // search starts 4 characters on, past the whole of " at ", so "x at facing N" counts as
        // having no " facing": its one blank belongs to " at ".
        FUZZ_CHECK(at < 0 || title.indexOf(QStringLiteral(" facing"), at + 4) < 0,
                   "no readout from '%s'", Shown(title).constData());
        return 0;
    }
    FUZZ_CHECK(at >= 0, "readout without \" at \" in '%s'", Shown(title).constData());
    const QString rest = title.mid(at + 4);
    FUZZ_CHECK(rest.startsWith(readout->PositionText), "PositionText '%s' of '%s'",
               Shown(readout->PositionText).constData(), Shown(title).constData());
    // indexOf gives -1 when " facing" is absent, which is below any size, so this also fails a
    // readout made without that word.
    FUZZ_CHECK(rest.indexOf(QStringLiteral(" facing")) >= readout->PositionText.size(),
               "PositionText '%s' runs past \" facing\"", Shown(readout->PositionText).constData());
    FUZZ_CHECK(TrimTrailingBlanks(title).endsWith(readout->Facing), "Facing '%s' of '%s'",
               Shown(readout->Facing).constData(), Shown(title).constData());
    for (const QString* field : {&readout->PositionText, &readout->NorthSouth, &readout->EastWest,
                                 &readout->Facing})
        FUZZ_CHECK(!EndsInBlank(*field), "trailing blank in '%s'", Shown(*field).constData());

    // For a position such as "Ground Zero" the tokens 0N and 0W are not copied from the text, so
    // the comparisons below cannot apply.
    if (readout->NorthSouth == u"0N" && readout->EastWest == u"0W"
        && readout->PositionText.section(u' ', 0, 0).toUpper() == u"GROUND")
        return 0;
    // In "12N 34E" the blank is at 3: NorthSouth must be "12N" and the text from index 4 must
    // begin with EastWest. More text may follow it.
    const qsizetype blank = readout->PositionText.indexOf(u' ');
    if (blank < 0) {
        FUZZ_CHECK(readout->NorthSouth.isEmpty() && readout->EastWest == readout->PositionText,
                   "tokens of '%s'", Shown(readout->PositionText).constData());
    } else {
        FUZZ_CHECK(readout->NorthSouth == readout->PositionText.left(blank),
                   "NorthSouth of '%s'", Shown(readout->PositionText).constData());
        FUZZ_CHECK(readout->PositionText.mid(blank + 1).startsWith(readout->EastWest),
                   "EastWest of '%s'", Shown(readout->PositionText).constData());
    }
    for (const QString* token : {&readout->NorthSouth, &readout->EastWest}) {
        const QString letter = HemisphereLetter(*token);
        FUZZ_CHECK(letter.size() == (token->isEmpty() ? 0 : 1) && token->endsWith(letter),
                   "HemisphereLetter('%s')", Shown(*token).constData());
        (void)Magnitude(*token);
    }
    return 0;
}
