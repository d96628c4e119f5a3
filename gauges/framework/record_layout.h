/*
 * Stops a 32-bit Windows build when a shared record no longer has the size or field offsets listed
 * here. It has no run-time code and declares no records, so it must be included after their
 * definitions, as the end of panel_contract.h does. A change of field order, type or packing shows
 * up as a failed assertion in that build only; a native build skips the whole block. The offsets
 * also show how the records nest, since an embedded record's size is the gap to the next field.
 */
#pragma once
// The 32-bit Windows layout of every record a module shares with a 0x262 panel host: each
// size and field offset as the host reads them. Included by panel_contract.h; natively the
// pointers are wider and the same fields stand in the same order.

#include <cstddef>

#if defined(_WIN32) && !defined(_WIN64)

namespace merrow::gauge::layout {

// Three words, three reserved words and two gauge pointers make 0x20 bytes. The second pointer is
// the closing null, so raising kMaxGaugesPerModule by one would add 4 bytes and fail here.
static_assert(sizeof(GaugeLinkage) == 0x20);
static_assert(offsetof(GaugeLinkage, moduleId) == 0x0);
static_assert(offsetof(GaugeLinkage, moduleInit) == 0x4);
static_assert(offsetof(GaugeLinkage, moduleDeinit) == 0x8);
static_assert(offsetof(GaugeLinkage, reserved) == 0xc);
static_assert(offsetof(GaugeLinkage, gauges) == 0x18);

// Two entries of 8 bytes, so the closing entry starts right after the first.
static_assert(sizeof(GaugeImportTable) == 0x10);
static_assert(offsetof(GaugeImportTable, panels) == 0x0);
static_assert(offsetof(GaugeImportTable, end) == 0x8);

static_assert(sizeof(ImportEntry) == 0x8);
static_assert(offsetof(ImportEntry, id) == 0x0);
static_assert(offsetof(ImportEntry, services) == 0x4);

// The version, the name, the element list and the seven routines are ten 4-byte fields, which puts
// installHandle at 0x28. Only place is wider: its 8 bytes run from 0x44 to 0x4c.
static_assert(sizeof(GaugeHeader) == 0x50);
static_assert(offsetof(GaugeHeader, version) == 0x0);
static_assert(offsetof(GaugeHeader, name) == 0x4);
static_assert(offsetof(GaugeHeader, elementList) == 0x8);
static_assert(offsetof(GaugeHeader, query) == 0xc);
static_assert(offsetof(GaugeHeader, install) == 0x10);
static_assert(offsetof(GaugeHeader, initialize) == 0x14);
static_assert(offsetof(GaugeHeader, update) == 0x18);
static_assert(offsetof(GaugeHeader, generate) == 0x1c);
static_assert(offsetof(GaugeHeader, draw) == 0x20);
static_assert(offsetof(GaugeHeader, kill) == 0x24);
static_assert(offsetof(GaugeHeader, installHandle) == 0x28);
static_assert(offsetof(GaugeHeader, sizeXmm) == 0x2c);
static_assert(offsetof(GaugeHeader, sizeYmm) == 0x30);
static_assert(offsetof(GaugeHeader, scaleX) == 0x34);
static_assert(offsetof(GaugeHeader, scaleY) == 0x38);
static_assert(offsetof(GaugeHeader, window) == 0x3c);
static_assert(offsetof(GaugeHeader, panel) == 0x40);
static_assert(offsetof(GaugeHeader, place) == 0x44);
static_assert(offsetof(GaugeHeader, reserved) == 0x4c);

// The two values take 8 bytes each, at 0xc and 0x14. Neither offset is a multiple of 8, so a field
// aligned to 8 bytes could not stand there; the record depends on 4-byte packing.
static_assert(sizeof(MODULE_VAR) == 0x1c);
static_assert(offsetof(MODULE_VAR, id) == 0x0);
static_assert(offsetof(MODULE_VAR, hostPointer) == 0x4);
static_assert(offsetof(MODULE_VAR, hostType) == 0x8);
static_assert(offsetof(MODULE_VAR, value) == 0xc);
static_assert(offsetof(MODULE_VAR, oldValue) == 0x14);

// The common start of the element records: their own first field is at 0x3c, exactly this size. A
// field added here would shift the fields of every element kind below.
static_assert(sizeof(ElementHeader) == 0x3c);
static_assert(offsetof(ElementHeader, kind) == 0x0);
static_assert(offsetof(ElementHeader, resourceId) == 0x4);
static_assert(offsetof(ElementHeader, position) == 0x8);
static_assert(offsetof(ElementHeader, previousPosition) == 0x10);
static_assert(offsetof(ElementHeader, ofs) == 0x18);
static_assert(offsetof(ElementHeader, gaugeHeader) == 0x20);
static_assert(offsetof(ElementHeader, parent) == 0x24);
static_assert(offsetof(ElementHeader, nextElements) == 0x28);
static_assert(offsetof(ElementHeader, failures) == 0x2c);
static_assert(offsetof(ElementHeader, imageFlags) == 0x30);
static_assert(offsetof(ElementHeader, specialFlags) == 0x34);
static_assert(offsetof(ElementHeader, reserved) == 0x38);

// StandardInstall hands the host the address of size, 4 bytes into this record, and not the record
// itself.
static_assert(sizeof(LoadedImage) == 0xc);
static_assert(offsetof(LoadedImage, type) == 0x0);
static_assert(offsetof(LoadedImage, size) == 0x4);

// The image pointer that StandardInstall reads comes first after the header. The gap from 0x44 to
// 0x4c leaves room for two reserved pointers.
static_assert(sizeof(StaticElement) == 0x50);
static_assert(offsetof(StaticElement, image) == 0x3c);
static_assert(offsetof(StaticElement, sourceImage) == 0x40);
static_assert(offsetof(StaticElement, reservedImages) == 0x44);
static_assert(offsetof(StaticElement, saveBuffer) == 0x4c);

// Three 8-byte parts: the pixel point, the value and the angle. The host steps through a needle's
// table by this size, so entry 2 starts at 0x30.
static_assert(sizeof(NonlinearityEntry) == 0x18);
static_assert(offsetof(NonlinearityEntry, point) == 0x0);
static_assert(offsetof(NonlinearityEntry, value) == 0x8);
static_assert(offsetof(NonlinearityEntry, angleDegrees) == 0x10);

// The source variable fills 0x3c to 0x58, the 0x1c bytes of a MODULE_VAR. The run-time part starts
// at 0x7c, and 0x7c + 0x64, the size of NeedleRunTime, gives the total of 0xe0.
static_assert(sizeof(NeedleElement) == 0xe0);
static_assert(offsetof(NeedleElement, sourceVar) == 0x3c);
static_assert(offsetof(NeedleElement, varCallback) == 0x58);
static_assert(offsetof(NeedleElement, valueCallback) == 0x5c);
static_assert(offsetof(NeedleElement, angleFunction) == 0x60);
static_assert(offsetof(NeedleElement, lagFunction) == 0x64);
static_assert(offsetof(NeedleElement, axisPoint) == 0x68);
static_assert(offsetof(NeedleElement, table) == 0x70);
static_assert(offsetof(NeedleElement, tableCount) == 0x74);
static_assert(offsetof(NeedleElement, maxDegreesPerTick) == 0x78);
static_assert(offsetof(NeedleElement, host) == 0x7c);

// Only the first three fields have their offsets checked; the size covers the rest. As 0x64 is not
// a multiple of 8, it also fails if the record gets 8-byte alignment.
static_assert(sizeof(NeedleRunTime) == 0x64);
static_assert(offsetof(NeedleRunTime, readoutGoal) == 0x0);
static_assert(offsetof(NeedleRunTime, angleGoalDegrees) == 0x8);
static_assert(offsetof(NeedleRunTime, angleDegrees) == 0x10);

static_assert(sizeof(StringElement) == 0x138);
// Room for three variables: 3 * 0x1c = 0x54 bytes up to 0x90, then three 8-byte saved values up to
// 0xa8 and three 4-byte callbacks up to 0xb4.
static_assert(offsetof(StringElement, sourceVars) == 0x3c);
static_assert(offsetof(StringElement, savedValues) == 0x90);
static_assert(offsetof(StringElement, varCallbacks) == 0xa8);
static_assert(offsetof(StringElement, callback) == 0xb4);
static_assert(offsetof(StringElement, text) == 0xb8);
static_assert(offsetof(StringElement, previousText) == 0xbc);
static_assert(offsetof(StringElement, size) == 0xc0);
static_assert(offsetof(StringElement, stringImage) == 0xc8);
static_assert(offsetof(StringElement, saveBuffer) == 0xcc);
static_assert(offsetof(StringElement, foregroundColour) == 0xd0);
static_assert(offsetof(StringElement, backgroundColour) == 0xd4);
static_assert(offsetof(StringElement, highlightColour) == 0xd8);
static_assert(offsetof(StringElement, drawingHandles) == 0xdc);
// The font name is held inside the record, in the 32 bytes from 0xf8 to 0x118, and not through a
// pointer.
static_assert(offsetof(StringElement, fontName) == 0xf8);
static_assert(offsetof(StringElement, fontWeight) == 0x118);
static_assert(offsetof(StringElement, charSet) == 0x11c);
static_assert(offsetof(StringElement, textFlags) == 0x120);
// From here four fields are 2 bytes wide, up to highlightList at 0x12c; widening one of them would
// move everything after it.
static_assert(offsetof(StringElement, maxChars) == 0x124);
static_assert(offsetof(StringElement, charWidth) == 0x126);
static_assert(offsetof(StringElement, selectionStart) == 0x128);
static_assert(offsetof(StringElement, selectionEnd) == 0x12a);
static_assert(offsetof(StringElement, highlightList) == 0x12c);
static_assert(offsetof(StringElement, saveGlobalSequence) == 0x130);
static_assert(offsetof(StringElement, charHeight) == 0x134);

// The Y fields repeat the X fields 0x2c bytes further on: sourceVarX at 0x3c and sourceVarY at
// 0x68, lagX at 0x64 and lagY at 0x90. A change to one axis needs the same change to the other.
static_assert(sizeof(SliderElement) == 0xa8);
static_assert(offsetof(SliderElement, sourceVarX) == 0x3c);
static_assert(offsetof(SliderElement, callbackX) == 0x58);
static_assert(offsetof(SliderElement, scaleX) == 0x5c);
static_assert(offsetof(SliderElement, lagX) == 0x64);
static_assert(offsetof(SliderElement, sourceVarY) == 0x68);
static_assert(offsetof(SliderElement, callbackY) == 0x84);
static_assert(offsetof(SliderElement, scaleY) == 0x88);
static_assert(offsetof(SliderElement, lagY) == 0x90);
static_assert(offsetof(SliderElement, images) == 0x94);
static_assert(offsetof(SliderElement, saveBuffer) == 0xa4);

static_assert(offsetof(IconElement, reserved) == 0x84);
static_assert(sizeof(IconElement) == 0x88);
static_assert(offsetof(IconElement, sourceVar) == 0x3c);
static_assert(offsetof(IconElement, callback) == 0x58);
static_assert(offsetof(IconElement, switchType) == 0x5c);
static_assert(offsetof(IconElement, switchCount) == 0x60);
static_assert(offsetof(IconElement, scale) == 0x64);
static_assert(offsetof(IconElement, offset) == 0x6c);
static_assert(offsetof(IconElement, iconCount) == 0x70);
static_assert(offsetof(IconElement, currentIcon) == 0x74);
static_assert(offsetof(IconElement, destinationIcon) == 0x78);
// Only 4 bytes, the width of one pointer, so the record's size does not depend on iconCount.
static_assert(offsetof(IconElement, images) == 0x7c);
static_assert(offsetof(IconElement, saveBuffer) == 0x80);

// The Y fields follow the X fields at a distance of 0x34, as with minX at 0x5c and minY at 0x90.
// The run-time part at 0xa4 is 0x50 bytes long, the size of MovingImageRunTime, and so ends at
// reserved, 0xf4.
static_assert(offsetof(MovingImageElement, reserved) == 0xf4);
static_assert(sizeof(MovingImageElement) == 0xf8);
static_assert(offsetof(MovingImageElement, sourceVarX) == 0x3c);
static_assert(offsetof(MovingImageElement, callbackX) == 0x58);
static_assert(offsetof(MovingImageElement, minX) == 0x5c);
static_assert(offsetof(MovingImageElement, maxX) == 0x64);
static_assert(offsetof(MovingImageElement, lagX) == 0x6c);
static_assert(offsetof(MovingImageElement, sourceVarY) == 0x70);
static_assert(offsetof(MovingImageElement, callbackY) == 0x8c);
static_assert(offsetof(MovingImageElement, minY) == 0x90);
static_assert(offsetof(MovingImageElement, maxY) == 0x98);
static_assert(offsetof(MovingImageElement, lagY) == 0xa0);
static_assert(offsetof(MovingImageElement, host) == 0xa4);

// Four 8-byte scales and offsets, then an 8-byte position at 0x20. The two image groups take 16
// bytes each, and two 4-byte fields close the record at 0x50.
static_assert(sizeof(MovingImageRunTime) == 0x50);
static_assert(offsetof(MovingImageRunTime, scaleX) == 0x0);
static_assert(offsetof(MovingImageRunTime, scaleY) == 0x8);
static_assert(offsetof(MovingImageRunTime, offsetX) == 0x10);
static_assert(offsetof(MovingImageRunTime, offsetY) == 0x18);
static_assert(offsetof(MovingImageRunTime, savePosition) == 0x20);
static_assert(offsetof(MovingImageRunTime, stripImages) == 0x28);
static_assert(offsetof(MovingImageRunTime, windowImages) == 0x38);
static_assert(offsetof(MovingImageRunTime, windowData) == 0x48);
static_assert(offsetof(MovingImageRunTime, saveBuffer) == 0x4c);

static_assert(sizeof(FailureRecord) == 0xc);
static_assert(offsetof(FailureRecord, key) == 0x0);
static_assert(offsetof(FailureRecord, action) == 0x4);
static_assert(offsetof(FailureRecord, reserved) == 0x8);

// The mouse list is an array, so this size is the step from one rectangle to the next: the third
// starts at 0x58. The record is defined before the 4-byte packing begins and still fits, as no
// field here needs wider alignment.
static_assert(sizeof(MOUSERECT) == 0x2c);
static_assert(offsetof(MOUSERECT, type) == 0x0);
static_assert(offsetof(MOUSERECT, box) == 0x4);
static_assert(offsetof(MOUSERECT, cursor) == 0x14);
static_assert(offsetof(MOUSERECT, helpId) == 0x18);
static_assert(offsetof(MOUSERECT, mouseFlags) == 0x1c);
static_assert(offsetof(MOUSERECT, eventId) == 0x20);
static_assert(offsetof(MOUSERECT, function) == 0x24);
static_assert(offsetof(MOUSERECT, reserved) == 0x28);

// Embedded by value in other records, such as place in GaugeHeader, so a change of its size would
// move the fields behind it there too.
static_assert(sizeof(PixelPoint) == 0x8);
static_assert(offsetof(PixelPoint, x) == 0x0);
static_assert(offsetof(PixelPoint, y) == 0x4);

}  // namespace merrow::gauge::layout

#endif
