/*
 * Maps a code type to the sensor commands that read and write its family's settings, chosen by the
 * family tab order, and to its quality read. A type with no family leaves every command 0.
 */
#include "core/code_types.h"

CodeFamilyCommands GetCodeFamilyCommands(int codeType) {
    CodeFamilyCommands commands;
    // Example: GS1 QR (35) has flags 0x12, whose first family bit in tab order is QR, giving
    // 10147/10148.
    switch (GetCodeFamilyTab(codeType)) {
        case CODE_FLAG_ECC200:
            commands.getData = 10143;
            commands.setData = 10144;
            break;
        case CODE_FLAG_PDF417:
            commands.getData = 10145;
            commands.setData = 10146;
            break;
        case CODE_FLAG_QR:
            commands.getData = 10147;
            commands.setData = 10148;
            break;
        case CODE_FLAG_AZTEC:
            commands.getData = 10182;
            commands.setData = 10181;
            break;
        case CODE_FLAG_BARCODE:
            commands.getData = 10150;
            commands.setData = 10151;
            break;
        default:
            break;
    }
    // The quality read has an order of its own: the shared 2D group first.
    const std::uint8_t flags = CodeTypeFlagsOf(codeType);
    // Example: Aztec (0x0A) gets 10153, and PDF417 (0x22) falls through to 10179.
    if (flags & kCodeFlagsEcc200QrAztec)
        commands.getQuality = 10153;
    else if (flags & CODE_FLAG_PDF417)
        commands.getQuality = 10179;
    else if (flags & CODE_FLAG_BARCODE)
        commands.getQuality = 10177;
    return commands;
}
