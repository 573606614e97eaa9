// Descriptions of the DirectDraw result codes, for the display set-up's error boxes.
#include "video/present.h"

namespace {
// One row of the table: a result code and the English sentence shown for it. The text points at
// constant storage that lasts as long as the program, so DdrawErrorText can return it as it stands
// and no caller has to copy or free it.
struct ErrorText {
    // Unsigned, since failure codes have the top bit set and would be negative as a signed
    // HRESULT. Converting a signed result to u32 keeps its bits: -2005532222 becomes 0x887601C2
    // and finds the text for lost surface memory.
    u32 code;
    const char* text;
};

// Named because two codes share it: the general out-of-memory code 0x8007000E and DirectDraw's own
// 0x8876017C. A change of wording here reaches both rows.
const char kOutOfMemory[] = "DirectDraw does not have enough memory to perform the operation.";

// The first four rows are general COM and Windows failures; the rest are DirectDraw's, with 0x8876
// in the upper half and the error number in the lower. 0x887600A0 is thus DirectDraw error 160
// (0xA0), for locked surfaces. The rows stand in ascending order and no code occurs twice. The
// lookup does not rely on the order, but it stops at the first match, so a second row for the same
// code would never be reached.
const ErrorText kErrors[] = {
    {0x80004001u, "Action not supported."},
    {0x80004005u, "Generic failure."},
    {0x8007000Eu, kOutOfMemory},
    {0x80070057u, "One or more of the parameters passed to the function are incorrect."},
    {0x88760005u, "This object is already initialized."},
    {0x8876000Au, "This surface can not be attached to the requested surface."},
    {0x88760014u, "This surface can not be detached from the requested surface."},
    {0x88760028u, "Support is currently not available."},
    {0x88760037u, "An exception was encountered while performing the requested operation."},
    {0x8876005Au, "Height of rectangle provided is not a multiple of reqd alignment."},
    {0x8876005Fu, "Unable to match primary surface creation request with existing primary surface."},
    {0x88760064u, "One or more of the caps bits passed to the callback are incorrect."},
    {0x8876006Eu, "DirectDraw does not support provided Cliplist."},
    {0x88760078u, "DirectDraw does not support the requested mode."},
    {0x88760082u, "DirectDraw received a pointer that was an invalid DIRECTDRAW object."},
    {0x88760091u, "The pixel format was invalid as specified."},
    {0x88760096u, "Rectangle provided was invalid."},
    {0x887600A0u, "Operation could not be carried out because one or more surfaces are locked."},
    {0x887600AAu, "There is no 3D present."},
    {0x887600B4u,
     "Operation could not be carried out because there is no alpha accleration hardware present or "
     "available."},
    {0x887600CDu, "No clip list available."},
    {0x887600D2u,
     "Operation could not be carried out because there is no color conversion hardware present or "
     "available."},
    {0x887600D4u,
     "Create function called without DirectDraw object method SetCooperativeLevel being called."},
    {0x887600D7u, "Surface doesn't currently have a color key."},
    {0x887600DCu,
     "Operation could not be carried out because there is no hardware support of the dest color key."},
    {0x887600E1u,
     "Operation requires the application to have exclusive mode but the application does not have exclusive "
     "mode."},
    {0x887600E6u, "Flipping visible surfaces is not supported."},
    {0x887600F0u, "There is no GDI present."},
    {0x887600FAu, "Operation could not be carried out because there is no hardware present or available."},
    {0x887600FFu, "Requested item was not found."},
    {0x88760104u,
     "Operation could not be carried out because there is no overlay hardware present or available."},
    {0x88760118u,
     "Operation could not be carried out because there is no appropriate raster op hardware present or "
     "available."},
    {0x88760122u,
     "Operation could not be carried out because there is no rotation hardware present or available."},
    {0x88760136u, "Operation could not be carried out because there is no hardware support for stretching."},
    {0x8876013Cu,
     "DirectDrawSurface is not in 4 bit color palette and the requested operation requires 4 bit color "
     "palette."},
    {0x8876013Du,
     "DirectDrawSurface is not in 4 bit color index palette and the requested operation requires 4 bit color "
     "index palette."},
    {0x88760140u,
     "DirectDraw Surface is not in 8 bit color mode and the requested operation requires 8 bit color."},
    {0x8876014Au,
     "Operation could not be carried out because there is no texture mapping hardware present or available."},
    {0x8876014Fu,
     "Operation could not be carried out because there is no hardware support for vertical blank "
     "synchronized operations."},
    {0x88760154u,
     "Operation could not be carried out because there is no hardware support for zbuffer blting."},
    {0x8876015Eu,
     "Overlay surfaces could not be z layered based on their BltOrder because the hardware does not support "
     "z layering of overlays."},
    {0x88760168u, "The hardware needed for the requested operation has already been allocated."},
    {0x8876017Cu, kOutOfMemory},
    {0x8876017Eu, "Hardware does not support clipped overlays."},
    {0x88760180u, "Can only have ony color key active at one time for overlays."},
    {0x88760183u,
     "Access to this palette is being refused because the palette is already locked by another thread."},
    {0x88760190u, "No src color key specified for this operation."},
    {0x8876019Au, "This surface is already attached to the surface it is being attached to."},
    {0x887601A4u, "This surface is already a dependency of the surface it is being made a dependency of."},
    {0x887601AEu,
     "Access to this surface is being refused because the surface is already locked by another thread."},
    {0x887601B8u, "Access to Surface refused because Surface is obscured."},
    {0x887601C2u,
     "Access to this surface is being refused because the surface memory is gone. The DirectDrawSurface "
     "object representing this surface should have Restore called on it."},
    {0x887601CCu, "The requested surface is not attached."},
    {0x887601D6u, "Height requested by DirectDraw is too large."},
    {0x887601E0u, "Size requested by DirectDraw is too large -- The individual height and width are OK."},
    {0x887601EAu, "Width requested by DirectDraw is too large."},
    {0x887601FEu, "FOURCC format requested is unsupported by DirectDraw."},
    {0x88760208u, "Bitmask in the pixel format requested is unsupported by DirectDraw."},
    {0x88760219u, "Vertical blank is in progress."},
    {0x8876021Cu,
     "Informs DirectDraw that the previous Blt which is transfering information to or from this Surface is "
     "incomplete."},
    {0x88760230u, "Rectangle provided was not horizontally aligned on reqd. boundary."},
    {0x88760231u, "The GUID passed to DirectDrawCreate is not a valid DirectDraw driver identifier."},
    {0x88760232u, "A DirectDraw object representing this driver has already been created for this process."},
    {0x88760233u,
     "A hardware only DirectDraw object creation was attempted but the driver did not support any hardware."},
    {0x88760234u, "This process already has created a primary surface."},
    {0x88760235u, "Software emulation not available."},
    {0x88760236u, "Region passed to Clipper::GetClipList is too small."},
    {0x88760237u,
     "An attempt was made to set a clip list for a clipper objec that is already monitoring an hwnd."},
    {0x88760238u, "No clipper object attached to surface object."},
    {0x88760239u,
     "Clipper notification requires an HWND or no HWND has previously been set as the CooperativeLevel "
     "HWND."},
    {0x8876023Au,
     "HWND used by DirectDraw CooperativeLevel has been subclassed, this prevents DirectDraw from restoring "
     "state."},
    {0x8876023Bu,
     "The CooperativeLevel HWND has already been set. It can not be reset while the process has surfaces or "
     "palettes created."},
    {0x8876023Cu, "No palette object attached to this surface."},
    {0x8876023Du, "No hardware support for 16 or 256 color palettes."},
    {0x8876023Eu, "If a clipper object is attached to the source surface passed into a BltFast call."},
    {0x8876023Fu, "No blter."},
    {0x88760240u, "No DirectDraw ROP hardware."},
    {0x88760241u, "Returned when GetOverlayPosition is called on a hidden overlay."},
    {0x88760242u,
     "Returned when GetOverlayPosition is called on a overlay that UpdateOverlay has never been called on to "
     "establish a destionation."},
    {0x88760243u,
     "Returned when the position of the overlay on the destionation is no longer legal for that "
     "destionation."},
    {0x88760244u, "Returned when an overlay member is called for a non-overlay surface."},
    {0x88760245u, "An attempt was made to set the cooperative level when it was already set to exclusive."},
    {0x88760246u, "An attempt has been made to flip a surface that is not flippable."},
};
}  // namespace

// Has three exits: 0 is answered at once, a listed code gives its row's text, and the rest get the
// fallback. Whichever is taken, the result is a terminated constant string and not null, so
// callers can pass it on without a check but must not write to it or free it. No state is kept
// between calls: the last error is not remembered, so the caller has to hand over the code that
// the failed call returned.
const char* DdrawErrorText(u32 result) {
    // Success has no row in kErrors, so without this test 0 would fall through to the unrecognized
    // text. Only 0 itself counts as success here: another non-negative code, such as 1, is not
    // listed and gets the fallback.
    if (result == 0) return "No error.";
    // All 32 bits must match: 0x887600A0 is found, while its error number 0xA0 alone is not. A
    // code without a row costs one full pass over the table.
    for (const ErrorText& e : kErrors)
        if (e.code == result) return e.text;
    // Reached only when the whole table has been compared. The text does not contain the number,
    // so a caller that wants to report an unknown code has to show the value itself.
    return "Unrecognized error value.";
}

// Taken from the array's size at compile time, so a new row is counted without a change here. It
// counts rows and not different texts, so the shared out-of-memory text counts twice, and it
// leaves out the answers for 0 and for unlisted codes, which have no row.
u32 DdrawErrorCount() { return (u32)(sizeof kErrors / sizeof kErrors[0]); }
