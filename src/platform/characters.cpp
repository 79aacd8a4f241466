#include "platform/characters.h"

#include <QList>

namespace platform {

namespace {

// The characters nobody sees that Unicode leaves out of the control and format
// categories: its Default_Ignorable_Code_Point property, from DerivedCoreProperties.txt
// of Unicode 15.1 (the same in 15.0), which a text shows as nothing at all (fillers,
// variation selectors, invisible operators, tags). The property's other members are
// format characters or unassigned code points reserved for it, listed here all the
// same so that the table is the property whole. Besides it, U+2800 (the braille
// pattern blank), which shows as a blank but is no blank: a code would look like
// another, shorter one.
struct CodeRange {
    char32_t first;
    char32_t last;
};
constexpr CodeRange InvisibleCharacters[] = {
    {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C},   {0x115F, 0x1160}, {0x17B4, 0x17B5},
    {0x180B, 0x180F},   {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x206F}, {0x2800, 0x2800},
    {0x3164, 0x3164},   {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFF8},
    {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
};

}  // namespace

bool isInvisibleCharacter(char32_t c) {
    switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        default:
            break;
    }
    for (const CodeRange& range : InvisibleCharacters)
        if (c >= range.first && c <= range.last) return true;
    return false;
}

QString visibleText(const QString& text) {
    QString shown;
    for (const char32_t c : text.toUcs4())
        shown +=
            isInvisibleCharacter(c) ? u'<' + characterCode(c) + u'>' : QString::fromUcs4(&c, 1);
    return shown;
}

}  // namespace platform
