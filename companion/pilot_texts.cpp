/*
 * Turns the reasons, problems and notices of the program into finished messages in one of two
 * languages. Where a message has several cases, a switch picks the template pair; Fill then takes
 * the half for the language, converts it to Windows-1252 and puts the arguments in. Messages nest:
 * SettingsProblemText passes the result of FileProblemText on as an argument, and the advice on
 * saving as ANSI enters two messages the same way. The functions here keep no state, so they can
 * be called in any order.
 */
#include "companion/pilot_texts.h"

#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "platform/cp1252_utf8.h"

namespace merrow::companion {
namespace {

using platform::FileProblem;

// The text of the language, written here in UTF-8, as Windows-1252 with "{1}", "{2}", ...
// replaced by the arguments, which are Windows-1252 already.
std::string Fill(UiLanguage language, std::string_view english, std::string_view german,
                 std::initializer_list<std::string> arguments = {}) {
  // The template is converted before the arguments go in: they are Windows-1252 already, and an
  // umlaut in a path, a single byte there, would be misread as UTF-8 if the finished text were
  // converted.
  const std::string text =
      platform::Utf8ToCp1252(language == UiLanguage::kGerman ? german : english);
  // The result grows in a string of its own and only the template is scanned, so an argument that
  // itself contains "{1}", such as an odd path, is put in as it stands.
  std::string filled;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A placeholder is exactly three characters with one digit from 1 to 9, so "{10}" is not one.
    // The length check comes before the two reads further on.
    if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' && text[i + 1] >= '1' &&
        text[i + 1] <= '9') {
      const std::size_t index = static_cast<std::size_t>(text[i + 1] - '1');
      // A number without an argument falls through and stays in the text as written: with one
      // argument, "{2}" is shown as "{2}".
      if (index < arguments.size()) {
        filled += *(arguments.begin() + index);
        // Skips the digit and the brace's partner; the loop's own step passes the opening brace.
        i += 2;
        continue;
      }
    }
    filled += text[i];
  }
  return filled;
}

std::string ByteText(unsigned char byte) {
  // Five characters hold "0x", two digits and the closing zero, which suffices because a byte
  // needs at most two hex digits: 7 gives "0x07", 255 gives "0xFF".
  char text[5];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

// Both versions lack a closing full stop because they are put in parentheses inside a longer
// sentence. The German one says "sie" for the file, so the sentence around it has to speak of a
// feminine noun such as "Datei".
constexpr std::string_view kSaveAsAnsiEnglish =
    "open it in Notepad, choose File > Save As, set Encoding to ANSI and save it";
constexpr std::string_view kSaveAsAnsiGerman =
    "Öffnen Sie sie im Editor, wählen Sie „Datei > Speichern unter“, stellen Sie „Codierung“ "
    "auf ANSI und speichern Sie sie";

}  // namespace

// The named problems ignore systemCode and systemReason; these count only for kOther, where the
// sources are tried from the most to the least telling. SettingsProblemText puts the result after
// a colon at the end of its own sentence, so the fixed texts here are whole sentences with a full
// stop.
std::string FileProblemText(FileProblem problem, std::uint32_t systemCode,
                            const std::string& systemReason, UiLanguage language) {
  switch (problem) {
    case FileProblem::kNotFound:
      return Fill(language, "The file does not exist.", "Die Datei existiert nicht.");
    case FileProblem::kNoAccess:
      return Fill(language, "Windows denies access to it.",
                  "Windows verweigert den Zugriff darauf.");
    case FileProblem::kInUse:
      return Fill(language, "Another program holds it open.",
                  "Ein anderes Programm hält sie geöffnet.");
    case FileProblem::kIsFolder:
      return Fill(language, "It is a folder.", "Es ist ein Ordner.");
    case FileProblem::kNotRegularFile:
      return Fill(language, "It is not a regular file.", "Es ist keine gewöhnliche Datei.");
    case FileProblem::kLineTooLong:
      return Fill(language, "A line is too long.", "Eine Zeile ist zu lang.");
    // Leaves the switch for the fallbacks below. Without a default label, a compiler can warn when
    // a new FileProblem has no case here.
    case FileProblem::kOther:
      break;
  }
  // The system's text is returned as it comes, without Fill, so braces in it have no meaning.
  if (const std::optional<std::string> text = platform::SystemErrorText(systemCode, language)) {
    return *text;
  }
  // Code 0 carries no error number; without this check the pilot would read "Windows reports error
  // 0."
  if (systemCode != 0) {
    return Fill(language, "Windows reports error {1}.", "Windows meldet den Fehler {1}.",
                {std::to_string(systemCode)});
  }
  // Our own reasons are English.
  if (language == UiLanguage::kEnglish) return systemReason;
  // In German the English systemReason is dropped for a general sentence. This literal bypasses
  // the conversion in Fill, so it has to stay plain ASCII; a text with umlauts would reach the
  // window as UTF-8 bytes.
  return "Die Datei kann nicht gelesen werden.";
}

// Each kind but kNoHeader returns a complete message from the first switch. For kNoHeader the
// message is put together from a common start and an ending chosen by problem.finding, which the
// other kinds don't look at.
std::string SettingsProblemText(const SettingsProblem& problem, UiLanguage language) {
  const std::string& path = problem.path;
  const std::string line = std::to_string(problem.line);
  switch (problem.kind) {
    case SettingsProblem::Kind::kCannotRead:
      return Fill(language, "Cannot read the settings file \"{1}\": {2}",
                  "Die Einstellungsdatei „{1}“ kann nicht gelesen werden: {2}",
                  {path, FileProblemText(problem.fileProblem, problem.systemCode,
                                         problem.systemReason, language)});
    // The inner Fill uses the same language as the outer one, so the advice in {2} matches the
    // sentence around it.
    case SettingsProblem::Kind::kSavedAsUnicode:
      return Fill(language, "The settings file \"{1}\" is saved as Unicode: save it as ANSI ({2}).",
                  "Die Einstellungsdatei „{1}“ ist als Unicode gespeichert: Speichern Sie sie als "
                  "ANSI ({2}).",
                  {path, Fill(language, kSaveAsAnsiEnglish, kSaveAsAnsiGerman)});
    case SettingsProblem::Kind::kNotText:
      return Fill(language,
                  "The settings file \"{1}\" is unreadable: line {2} holds the byte {3}, which "
                  "no text holds. Write the file anew in Notepad.",
                  "Die Einstellungsdatei „{1}“ ist unlesbar: Zeile {2} enthält das Byte {3}, das "
                  "in keinem Text vorkommt. Schreiben Sie die Datei im Editor neu.",
                  {path, line, ByteText(problem.byte)});
    // This limit and the one for a line are taken from the constants of modINI and TextFile, so
    // the messages follow when those change.
    case SettingsProblem::Kind::kTooLarge:
      return Fill(language,
                  "The settings file \"{1}\" is larger than {2} bytes, far more than settings "
                  "take: it is not a settings file. Write it anew in Notepad.",
                  "Die Einstellungsdatei „{1}“ ist größer als {2} Byte, weit mehr, als "
                  "Einstellungen brauchen: Es ist keine Einstellungsdatei. Schreiben Sie sie im "
                  "Editor neu.",
                  {path, std::to_string(modINI::kMostFileBytes)});
    case SettingsProblem::Kind::kLineTooLong:
      return Fill(language,
                  "Cannot read the settings file \"{1}\": Line {2} is longer than {3} bytes.",
                  "Die Einstellungsdatei „{1}“ kann nicht gelesen werden: Zeile {2} ist länger als "
                  "{3} Byte.",
                  {path, line, std::to_string(platform::TextFile::kMostLineBytes)});
    case SettingsProblem::Kind::kNoHeader:
      break;
  }
  // The start has no closing full stop, because most findings go on with a colon directly after
  // it.
  const std::string start =
      Fill(language, "The settings file \"{1}\" has no \"[aircraft title/...]\" header line",
           "Die Einstellungsdatei „{1}“ hat keine Kopfzeile „[Flugzeugtitel/...]“", {path});
  switch (problem.finding) {
    case SettingsProblem::Finding::kNothingToAdd:
      return start;
    case SettingsProblem::Finding::kEmpty:
      return start + Fill(language, ": the file is empty", ": Die Datei ist leer.");
    case SettingsProblem::Finding::kBlankLinesOnly:
      return start + Fill(language, ": the file holds only blank lines",
                          ": Die Datei enthält nur Leerzeilen.");
    case SettingsProblem::Finding::kLookalikeWithoutEnd:
      return start + Fill(language, ": line {1} \"{2}\" looks like one but does not end with \"]\"",
                          ": Zeile {1} „{2}“ sieht so aus, endet aber nicht mit „]“.",
                          {line, problem.lineText});
    case SettingsProblem::Finding::kLookalikeWithoutBegin:
      return start + Fill(language,
                          ": line {1} \"{2}\" looks like one but does not begin with \"[\"",
                          ": Zeile {1} „{2}“ sieht so aus, beginnt aber nicht mit „[“.",
                          {line, problem.lineText});
  }
  // Reached only by a finding outside the cases above; the pilot then still gets the start of the
  // message.
  return start;
}

// notice.subject fills {1} in every kind but kSavedAsUtf8, which names the file itself, and
// notice.value is used by kNotZeroOrOne alone: subject "MORSETEXT" with value "2" gives "settings:
// MORSETEXT=2 is not 0 or 1".
std::string SettingsNoticeText(const SettingsNotice& notice, UiLanguage language) {
  switch (notice.kind) {
    case SettingsNotice::Kind::kUnknownKey:
      return Fill(language, "settings: unknown key {1}", "Einstellungen: unbekannter Schlüssel {1}",
                  {notice.subject});
    case SettingsNotice::Kind::kNotZeroOrOne:
      return Fill(language, "settings: {1}={2} is not 0 or 1",
                  "Einstellungen: {1}={2} ist weder 0 noch 1", {notice.subject, notice.value});
    case SettingsNotice::Kind::kSpacesAroundEquals:
      return Fill(language, "settings: remove the spaces around = in {1}",
                  "Einstellungen: Entfernen Sie die Leerzeichen um das = in {1}", {notice.subject});
    case SettingsNotice::Kind::kNoKeyBeforeEquals:
      return Fill(language, "settings: no key before = in {1}",
                  "Einstellungen: kein Schlüssel vor dem = in {1}", {notice.subject});
    case SettingsNotice::Kind::kSavedAsUtf8:
      return Fill(language,
                  "settings: MerrowZevFT.ini is saved as UTF-8, so MerrowZevFT reads its umlauts "
                  "and other special characters wrongly: save it as ANSI ({1})",
                  "Einstellungen: MerrowZevFT.ini ist als UTF-8 gespeichert, daher liest "
                  "MerrowZevFT Umlaute und andere Sonderzeichen darin falsch: Speichern Sie sie "
                  "als ANSI ({1})",
                  {Fill(language, kSaveAsAnsiEnglish, kSaveAsAnsiGerman)});
  }
  // A kind outside the cases above gives an empty text.
  return {};
}

// The singular has templates of its own, since noun and ending change in both languages. Any other
// number takes the plural, so 0 would read "0 more lines with mistakes".
std::string MoreSettingsNoticesText(std::size_t more, UiLanguage language) {
  if (more == 1) {
    return Fill(language, "settings: 1 more line with a mistake",
                "Einstellungen: 1 weitere Zeile mit einem Fehler");
  }
  return Fill(language, "settings: {1} more lines with mistakes",
              "Einstellungen: {1} weitere Zeilen mit Fehlern", {std::to_string(more)});
}

// Shows both readings so that the pilot recognises the entry: a title "Müller" saved as UTF-8
// holds two bytes for the "ü" and appears as "MÃ¼ller" in writtenTitle.
std::string Utf8TitleNotice(const std::string& title, const std::string& writtenTitle,
                            UiLanguage language) {
  return Fill(language,
              "The title '{1}' is in MerrowZevFT.ini, but saved as UTF-8: MerrowZevFT reads the "
              "file as ANSI, as '{2}'. Save MerrowZevFT.ini as ANSI (in Notepad: File > Save As, "
              "Encoding ANSI) and start MerrowZevFT again.",
              "Der Titel „{1}“ steht in MerrowZevFT.ini, aber als UTF-8 gespeichert: MerrowZevFT "
              "liest die Datei als ANSI, als „{2}“. Speichern Sie MerrowZevFT.ini als ANSI (im "
              "Editor: „Datei > Speichern unter“, Codierung ANSI) und starten Sie MerrowZevFT neu.",
              {title, writtenTitle});
}

std::string MissingRouteFileNotice(const std::string& fileName, UiLanguage language) {
  return Fill(language, "no companion file {1}: this flight has no reports",
              "keine Begleitdatei {1}: Dieser Flug hat keine Meldungen", {fileName});
}

// fileName comes without the ".txt", which the template adds to the first mention only: "EDDF"
// gives "rename EDDF.txt to EDDF". One argument serves both places.
std::string RenameRouteFileNotice(const std::string& fileName, UiLanguage language) {
  return Fill(language, "rename {1}.txt to {1}", "Benennen Sie {1}.txt in {1} um", {fileName});
}

// The wording has no verb that depends on the number, so it fits one name as well as a list such
// as "A.wav, CH.wav".
std::string MissingSoundFilesNotice(const std::string& fileNames, UiLanguage language) {
  return Fill(language, "Morse sound missing: {1}", "Morseton fehlt: {1}", {fileNames});
}

// The first part is complete by itself. The sentence about the Task Manager follows only with a
// known process ID, and its templates begin with a blank to keep the two apart.
std::string SecondStartText(std::uint32_t holderProcessId, UiLanguage language) {
  const std::string first =
      Fill(language,
           "MerrowZevFT is already running from this folder (its window may lie behind the "
           "simulator's). This second start ends.",
           "MerrowZevFT läuft bereits aus diesem Ordner (sein Fenster liegt vielleicht hinter "
           "dem des Simulators). Dieser zweite Start wird beendet.");
  if (holderProcessId == 0) return first;
  return first + Fill(language,
                      " The Task Manager lists the running one as MerrowZevFT.exe with the PID "
                      "(process ID) {1}.",
                      " Der Task-Manager zeigt das laufende als MerrowZevFT.exe mit der PID "
                      "(Prozess-ID) {1}.",
                      {std::to_string(holderProcessId)});
}

// This label and the three texts after it take no arguments; Fill still has to be used for them,
// as it chooses the language and converts umlauts.
std::string TitleLabel(UiLanguage language) {
  return Fill(language, "Aircraft title in the simulator (select it to copy it):",
              "Flugzeugtitel im Simulator (zum Kopieren markieren):");
}

std::string NoTitleYetText(UiLanguage language) {
  return Fill(language, "(none read yet)", "(noch keiner gelesen)");
}

std::string NoticesLabel(UiLanguage language) {
  return Fill(language, "Notices:", "Hinweise:");
}

std::string NoNoticesText(UiLanguage language) {
  return Fill(language, "(none)", "(keine)");
}

}  // namespace merrow::companion
