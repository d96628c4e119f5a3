"""The radios' drums as their BCD frequency tokens put them, and as a person reads them."""

# The hundredths digit of a 25 kHz COM channel, by the channel's last BCD digit.
COM_HUNDREDTHS = {0: 0, 2: 2.5, 5: 5, 7: 7.5}


def adf_digits(word_hundreds, word_thousands):
    """The ADF drums as the two BCD words put them: thousands, hundreds, tens, units, tenths."""
    return [(word_thousands >> 8) & 0xF, (word_hundreds >> 8) & 0xF, (word_hundreds >> 4) & 0xF,
            word_hundreds & 0xF, word_thousands & 0xF]


def com_digits(word):
    """The COM drums: the constant 1, tens, units, tenths, and the hundredths of a 25 kHz
    channel (0, 2.5, 5, 7.5)."""
    hundredths = COM_HUNDREDTHS.get(word & 0xF, word & 0xF)
    return [1, (word >> 12) & 0xF, (word >> 8) & 0xF, (word >> 4) & 0xF, hundredths]


def adf_text(digits):
    return "%d%d%d%d.%d kHz" % tuple(digits)


def com_text(digits):
    return "%d%d%d.%d%02d MHz" % (digits[0], digits[1], digits[2], digits[3], digits[4] * 10)
