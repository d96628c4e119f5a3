/*
 * Turns the program's state into two texts for the pilot, a few words for the title bar and full
 * sentences for the window, in German or English. Both functions make the same tests in the same
 * order, and the first that holds picks the text: simulator gone, no answer, report being sent,
 * aircraft served, otherwise aircraft not configured. The order matters because several fields can
 * be set at once. The tests stand twice, so a new state or a changed order has to be made in both.
 */
#include "companion/caption.h"

#include <string_view>

#include "platform/cp1252_utf8.h"

namespace merrow::companion {
namespace {

using platform::UiLanguage;

// The literals must be UTF-8: the "ü" in the German sentences becomes the single Windows-1252 byte
// 0xFC here. Any language but German gets the English text.
std::string InLanguage(UiLanguage language, std::string_view english, std::string_view german) {
  return platform::Utf8ToCp1252(language == UiLanguage::kGerman ? german : english);
}

std::string ShortState(const CaptionState& state, UiLanguage language) {
  if (state.simulatorGone) return InLanguage(language, "simulator gone", "Simulator antwortet nicht");
  // Tested before the report and the aircraft, whose fields can still hold what was true when the
  // link was lost.
  if (!state.simulatorAnswers) {
    return InLanguage(language, "waiting for the simulator", "wartet auf den Simulator");
  }
  // A report goes before the aircraft test, so its row is named even if the aircraft has since
  // changed to one that is not configured.
  if (state.reportRow) {
    return InLanguage(language, "sending report ", "sendet Meldung ") +
           std::to_string(*state.reportRow);
  }
  if (state.aircraftServed) {
    return InLanguage(language, "serving the aircraft", "bedient das Flugzeug");
  }
  return InLanguage(language, "aircraft not in MerrowZevFT.ini",
                    "Flugzeug nicht in MerrowZevFT.ini");
}

}  // namespace

std::string CaptionText(const CaptionState& state, UiLanguage language) {
  std::string caption = "MerrowZevFT - " + ShortState(state, language);
  const std::size_t notices = state.notices.size();
  // With no notices neither branch runs and the caption ends after the state; 1 gives the
  // singular, 2 gives " - 2 notices".
  if (notices == 1) caption += InLanguage(language, " - 1 notice", " - 1 Hinweis");
  if (notices > 1) {
    caption += " - " + std::to_string(notices) + InLanguage(language, " notices", " Hinweise");
  }
  return caption;
}

std::string StateSentence(const CaptionState& state, UiLanguage language) {
  if (state.simulatorGone) {
    return InLanguage(language,
                      "The simulator no longer answers. Restart MerrowZevFT, or set RECONNECT=1 "
                      "in MerrowZevFT.ini so that it links again by itself.",
                      "Der Simulator antwortet nicht mehr. Starten Sie MerrowZevFT neu, oder "
                      "setzen Sie RECONNECT=1 in MerrowZevFT.ini, damit es sich von selbst "
                      "wieder verbindet.");
  }
  if (!state.simulatorAnswers) {
    return InLanguage(language,
                      "Waiting for the simulator: MerrowZevFT links to it through FSUIPC, its "
                      "interface module, as soon as the simulator runs with FSUIPC installed.",
                      "Wartet auf den Simulator: MerrowZevFT verbindet sich über FSUIPC, sein "
                      "Schnittstellenmodul, sobald der Simulator mit installiertem FSUIPC läuft.");
  }
  if (state.reportRow) {
    // The row stands in mid-sentence, so each language's text is cut in two around it.
    return InLanguage(language, "Linked to the simulator; sending report ",
                      "Mit dem Simulator verbunden; sendet die Meldung ") +
           std::to_string(*state.reportRow) +
           InLanguage(language, " of the flight's companion file.",
                      " aus der Begleitdatei des Flugs.");
  }
  if (state.aircraftServed) {
    return InLanguage(language,
                      "Linked to the simulator; serving the aircraft loaded: its effects and "
                      "reports run as MerrowZevFT.ini switches them on.",
                      "Mit dem Simulator verbunden; bedient das geladene Flugzeug: Effekte und "
                      "Meldungen laufen, wie MerrowZevFT.ini sie einschaltet.");
  }
  return InLanguage(language,
                    "Linked to the simulator, but the aircraft loaded is not in MerrowZevFT.ini, "
                    "so MerrowZevFT does nothing for it. To fly it with MerrowZevFT, copy its "
                    "title below into the [...] line of MerrowZevFT.ini and start MerrowZevFT "
                    "again.",
                    "Mit dem Simulator verbunden, aber das geladene Flugzeug steht nicht in "
                    "MerrowZevFT.ini, daher tut MerrowZevFT nichts dafür. Um es mit MerrowZevFT "
                    "zu fliegen, kopieren Sie seinen Titel unten in die Zeile [...] von "
                    "MerrowZevFT.ini und starten Sie MerrowZevFT neu.");
}

}  // namespace merrow::companion
