"""The simulator offsets, panel tokens and key events the sortie reads and sets."""

from dataclasses import dataclass


@dataclass(frozen=True)
class Offset:
    """A simulator offset as the script's peek and poke name it."""
    address: int
    kind: str  # the script's value kind: u8, u16, s16, u32, s32, f64 or str
    length: int = 0  # the bytes a str peek reads

    def __str__(self):
        return "0x%04X" % self.address


def token_text(token):
    return "0x%x" % token


ENGINE_1_FUEL_FLOW = Offset(0x0918, "f64")
ENGINE_2_FUEL_FLOW = Offset(0x09B0, "f64")
LIGHT_SWITCHES = Offset(0x0D0C, "u16")
LIGHT_ENGINE_1, LIGHT_ENGINE_2 = 0x10, 0x02
THROTTLE_1 = Offset(0x088C, "s16")
THROTTLE_2 = Offset(0x0924, "s16")
ON_GROUND = Offset(0x0366, "u16")
SURFACE_TYPE = Offset(0x31E8, "u32")
SURFACE_WATER = 2
HEADING = Offset(0x0580, "s32")
HEADING_EAST = "0x40000000"  # a quarter of the 2^32 units of a circle
WIND_SPEED_KNOTS = Offset(0x0E90, "u16")
WIND_DIRECTION = Offset(0x0E92, "u16")
VISIBILITY = Offset(0x0E8A, "u16")
CLOUD_COVER = Offset(0x0EA6, "u16")
GROUND_SPEED = Offset(0x02B4, "s32")  # 1/65536 m/s
FLAPS = Offset(0x0BDC, "u32")
FLAPS_FULL = 16383
SMOKE_SWITCH = Offset(0x05D8, "u16")
ENGINE_FAILURES = Offset(0x0B6B, "u8")
MESSAGE_TEXT = Offset(0x3380, "str", 400)
LEFT_MAIN_LEVEL = Offset(0x0B7C, "s32")
FLIGHT_FOLDER = Offset(0x3E00, "str")
FLIGHT_FILE = Offset(0x3F04, "str")
LATITUDE = Offset(0x0564, "u32")
LONGITUDE = Offset(0x056C, "u32")
AIRCRAFT_TITLE = Offset(0x3D00, "str")

TOKEN_ADF_HUNDREDS = 0x10
TOKEN_ADF_THOUSANDS = 0x12
TOKEN_COM = 0x17
TOKEN_ON_GROUND = 0x3C
TOKEN_ALTITUDE_METRES = 0x49
TOKEN_COURSE_DEGREES = 0x6B
TOKEN_ENGINE_1_FUEL_FLOW = 0x89
TOKEN_ENGINE_2_FUEL_FLOW = 0xAC
TOKEN_CENTRE_TANK_CAPACITY = 0x122
TOKEN_CENTRE_FUEL = 0x12F
TOKEN_LEFT_FUEL = 0x130
TOKEN_RIGHT_FUEL = 0x131

EVENT_THROTTLE_1 = 0x1011C
EVENT_THROTTLE_2 = 0x1011D
EVENT_COURSE_UP = 0x10157
