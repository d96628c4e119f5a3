"""The records a gauge module shares with a version 0x262 panel host, as the host lays them
out in a 32-bit module: for each field its offset, name, how it is shown and who writes it.

Writers: M the module (statically), H the host (the module leaves 0), MH the module, which
the host may change, Z nobody (the module leaves 0)."""

import collections

Field = collections.namedtuple("Field", "offset name kind writer")

# Kinds: u32 (hex), s32, u16, s16, u8, f32, f64, point (two s32), fn (a code pointer),
# ptr (a data pointer, resolved), text (a pointer to a zero-ended text), char32 (an inline
# text of 32 bytes), area:N (N bytes shown as one value), var (an embedded module variable),
# element_kind, bitmap (a resource id), rect_type, cursor.

LINKAGE_SIZE = 0x20
LINKAGE = [
    Field(0x00, "module_id", "u32", "M"),
    Field(0x04, "init", "fn", "M"),
    Field(0x08, "deinit", "fn", "M"),
    Field(0x0C, "reserved", "area:12", "Z"),
    Field(0x18, "header", "ptr", "M"),
    Field(0x1C, "header_end", "ptr", "Z"),
]

IMPORT_TABLE_SIZE = 0x10
IMPORT_TABLE = [
    Field(0x00, "id", "u32", "M"),
    Field(0x04, "link", "ptr", "H"),
    Field(0x08, "end_id", "u32", "Z"),
    Field(0x0C, "end_link", "ptr", "Z"),
]

GAUGE_HEADER_SIZE = 0x50
GAUGE_HEADER = [
    Field(0x00, "version", "u32", "M"),
    Field(0x04, "name", "text", "M"),
    Field(0x08, "element_list", "ptr", "M"),
    Field(0x0C, "query", "fn", "M"),
    Field(0x10, "install", "fn", "M"),
    Field(0x14, "initialize", "fn", "M"),
    Field(0x18, "update", "fn", "M"),
    Field(0x1C, "generate", "fn", "M"),
    Field(0x20, "draw", "fn", "M"),
    Field(0x24, "kill", "fn", "M"),
    Field(0x28, "install_handle", "ptr", "H"),
    Field(0x2C, "size_x_mm", "s32", "MH"),
    Field(0x30, "size_y_mm", "s32", "Z"),
    Field(0x34, "scale_x", "f32", "H"),
    Field(0x38, "scale_y", "f32", "H"),
    Field(0x3C, "window", "ptr", "H"),
    Field(0x40, "panel", "ptr", "H"),
    Field(0x44, "x", "s32", "H"),
    Field(0x48, "y", "s32", "H"),
    Field(0x4C, "reserved", "u32", "Z"),
]

MODULE_VAR_SIZE = 0x1C
MODULE_VAR = [
    Field(0x00, "id", "u32", "M"),
    Field(0x04, "var_ptr", "ptr", "H"),
    Field(0x08, "var_type", "u32", "H"),
    Field(0x0C, "var_value", "f64", "MH"),
    Field(0x14, "var_old", "area:8", "Z"),
]

ELEMENT_HEADER = [
    Field(0x00, "type", "element_kind", "M"),
    Field(0x04, "resource_id", "bitmap", "M"),
    Field(0x08, "position", "point", "M"),
    Field(0x10, "previous_position", "point", "H"),
    Field(0x18, "ofs", "point", "M"),
    Field(0x20, "gauge_header", "ptr", "M"),
    Field(0x24, "parent", "ptr", "H"),
    Field(0x28, "children", "ptr", "M"),
    Field(0x2C, "failures", "ptr", "M"),
    Field(0x30, "image_flags", "u32", "MH"),
    Field(0x34, "asi_flags", "u32", "M"),
    Field(0x38, "reserved", "u32", "Z"),
]

IMAGE_FLAG_DRAWN = 0x80000000  # the host's own bit
IMAGE_FLAG_HIDDEN = 0x40000000

STATIC = [
    Field(0x3C, "image", "ptr", "H"),
    Field(0x40, "source", "ptr", "H"),
    Field(0x44, "reserved_images", "area:8", "H"),
    Field(0x4C, "save_buffer", "ptr", "H"),
]

NEEDLE = [
    Field(0x3C, "source_var", "var", "M"),
    Field(0x58, "callback_ptr", "fn", "M"),
    Field(0x5C, "callback_value", "fn", "M"),
    Field(0x60, "angle_fn", "fn", "Z"),
    Field(0x64, "lag_fn", "fn", "Z"),
    Field(0x68, "further_point", "point", "M"),
    Field(0x70, "table", "ptr", "M"),
    Field(0x74, "table_count", "u32", "M"),
    Field(0x78, "max_deg_per_tick", "s32", "M"),
    Field(0x7C, "runtime", "area:100", "H"),
]

STRING = [
    Field(0x3C, "source_var[0]", "var", "M"),
    Field(0x58, "source_var[1]", "var", "M"),
    Field(0x74, "source_var[2]", "var", "M"),
    Field(0x90, "save_var", "area:24", "H"),
    Field(0xA8, "var_cb", "area:12", "Z"),
    Field(0xB4, "callback", "fn", "M"),
    Field(0xB8, "text", "ptr", "H"),
    Field(0xBC, "text_old", "ptr", "H"),
    Field(0xC0, "box", "point", "M"),
    Field(0xC8, "string_image", "ptr", "H"),
    Field(0xCC, "save_buffer", "ptr", "H"),
    Field(0xD0, "fg_color", "u32", "MH"),
    Field(0xD4, "bg_color", "u32", "M"),
    Field(0xD8, "hilite_color", "u32", "M"),
    Field(0xDC, "gdi_handles", "area:28", "H"),
    Field(0xF8, "font_name", "char32", "M"),
    Field(0x118, "font_weight", "s32", "M"),
    Field(0x11C, "font_charset", "u8", "M"),
    Field(0x11D, "font_charset_pad", "area:3", "Z"),
    Field(0x120, "draw_text_flags", "u32", "M"),
    Field(0x124, "max_length", "u16", "M"),
    Field(0x126, "char_width", "u16", "H"),
    Field(0x128, "sel_start", "s16", "Z"),
    Field(0x12A, "sel_end", "s16", "Z"),
    Field(0x12C, "hilite_list", "ptr", "M"),
    Field(0x130, "save_global_seq", "s32", "H"),
    Field(0x134, "char_height", "s32", "Z"),
]

SLIDER = [
    Field(0x3C, "source_var_x", "var", "M"),
    Field(0x58, "callback_x", "fn", "M"),
    Field(0x5C, "scale_x", "f64", "M"),
    Field(0x64, "lag_x", "fn", "Z"),
    Field(0x68, "source_var_y", "var", "M"),
    Field(0x84, "callback_y", "fn", "M"),
    Field(0x88, "scale_y", "f64", "M"),
    Field(0x90, "lag_y", "fn", "Z"),
    Field(0x94, "image_set", "area:16", "H"),
    Field(0xA4, "save_buffer", "ptr", "H"),
]

ICON = [
    Field(0x3C, "source_var", "var", "M"),
    Field(0x58, "callback", "fn", "M"),
    Field(0x5C, "switch_type", "s32", "M"),
    Field(0x60, "switch_count", "s32", "H"),
    Field(0x64, "scale", "f64", "M"),
    Field(0x6C, "offset", "s32", "M"),
    Field(0x70, "num_icons", "s32", "M"),
    Field(0x74, "cur_icon", "s32", "MH"),
    Field(0x78, "dst_icon", "s32", "MH"),
    Field(0x7C, "icon_images", "ptr", "H"),
    Field(0x80, "save_buffer", "ptr", "H"),
    Field(0x84, "pad", "u32", "Z"),
]

MOVING_IMAGE = [
    Field(0x3C, "source_var_x", "var", "M"),
    Field(0x58, "callback_x", "fn", "M"),
    Field(0x5C, "min_x", "f64", "M"),
    Field(0x64, "max_x", "f64", "M"),
    Field(0x6C, "lag_x", "fn", "Z"),
    Field(0x70, "source_var_y", "var", "M"),
    Field(0x8C, "callback_y", "fn", "M"),
    Field(0x90, "min_y", "f64", "M"),
    Field(0x98, "max_y", "f64", "M"),
    Field(0xA0, "lag_y", "fn", "Z"),
    Field(0xA4, "runtime", "area:80", "H"),
    Field(0xF4, "pad", "u32", "Z"),
]

# Element kind: (name, the kind's own fields, the room the record takes).
ELEMENT_KINDS = {
    0: ("static", STATIC, 0x50),
    1: ("needle", NEEDLE, 0xE0),
    2: ("string", STRING, 0x138),
    3: ("slider", SLIDER, 0xA8),
    4: ("icon", ICON, 0x88),
    5: ("moving", MOVING_IMAGE, 0xF8),
}

# A moving image's window bitmap, and an icon's frame i, are found at these id steps.
MOVING_WINDOW_ID_STEP = 3
ICON_FRAME_ID_STEP = 3

FAILURE_RECORD_SIZE = 0x0C
FAILURE_RECORD = [
    Field(0x00, "key", "s32", "M"),
    Field(0x04, "action", "s32", "M"),
    Field(0x08, "reserved", "u32", "Z"),
]

MOUSE_RECT_SIZE = 0x2C
MOUSE_RECT = [
    Field(0x00, "type", "rect_type", "M"),
    Field(0x04, "x", "s32", "MH"),
    Field(0x08, "y", "s32", "MH"),
    Field(0x0C, "w", "s32", "MH"),
    Field(0x10, "h", "s32", "MH"),
    Field(0x14, "cursor", "cursor", "M"),
    Field(0x18, "help_id", "u32", "M"),
    Field(0x1C, "mouse_flags", "u32", "M"),
    Field(0x20, "event_id", "u32", "M"),
    Field(0x24, "function", "fn", "M"),
    Field(0x28, "api_data", "u32", "Z"),
]

RECT_TYPES = {0: "end", 1: "parent", 2: "child", 3: "end_parent"}
CURSORS = {-1: "none", 0: "normal", 1: "up", 2: "down", 3: "left", 4: "right", 5: "hand",
           6: "crosshair", 7: "grab"}

LINKAGE_MODULE_ID = 0x13
PANELS_IMPORT_ID = 0x0F
GAUGE_HEADER_VERSION = 0x262
