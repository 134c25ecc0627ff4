/*
 * Drives the appearance-probe child program and turns its line-based output into
 * TDesktopAppearance readings for tests. Start launches the child, expects a first line "start MS
 * READING", and keeps both the time and the reading. NextChange reads one "change READING" line.
 * Finish ends the child, then drains its remaining lines, taking the stop time from a "stopped MS"
 * line. Parse maps a reading's three words back to the enum values and the accent, and failures
 * are reported through ADD_FAILURE with the child's standard error attached.
 */
#include "tests/support/AppearanceProbe.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "tests/support/ChildProcess.h"

namespace {

using namespace std::chrono_literals;

constexpr auto FirstLineTimeout = 10s;
constexpr auto FinishTimeout = 10s;

}  // namespace

void PrintTo(const TDesktopAppearance& Reading, std::ostream* Out) {
  switch (Reading.ColorScheme) {
    case TColorSchemePreference::NoPreference:
      *Out << "no preference";
      break;
    case TColorSchemePreference::PreferDark:
      *Out << "dark";
      break;
    case TColorSchemePreference::PreferLight:
      *Out << "light";
      break;
  }
  if (Reading.Accent) {
    char accent[16];
    // Six hex digits, zero padded: an accent of 0x33 prints as "0x000033".
    std::snprintf(accent, sizeof accent, "0x%06x", static_cast<unsigned>(*Reading.Accent));
    *Out << ", accent " << accent;
  } else {
    *Out << ", no accent";
  }
  switch (Reading.Source) {
    case TAppearanceSource::None:
      *Out << ", from nowhere";
      break;
    case TAppearanceSource::Portal:
      *Out << ", from the portal";
      break;
    case TAppearanceSource::GSettings:
      *Out << ", from the settings store";
      break;
  }
}

std::optional<TDesktopAppearance> TAppearanceProbe::Parse(const std::string& Text) {
  std::istringstream in(Text);
  std::string scheme, accent, source;
  // All three words must be present, or there is no reading; any words after them are ignored.
  if (!(in >> scheme >> accent >> source)) return std::nullopt;
  TDesktopAppearance reading;
  if (scheme == "dark")
    reading.ColorScheme = TColorSchemePreference::PreferDark;
  else if (scheme == "light")
    reading.ColorScheme = TColorSchemePreference::PreferLight;
  else if (scheme != "none")
    return std::nullopt;
  // The accent is hex without a prefix, with "-" meaning none: "996633" gives 0x996633.
  if (accent != "-") reading.Accent = static_cast<TColor>(std::stoul(accent, nullptr, 16));
  if (source == "portal")
    reading.Source = TAppearanceSource::Portal;
  else if (source == "gsettings")
    reading.Source = TAppearanceSource::GSettings;
  else if (source != "none")
    return std::nullopt;
  return reading;
}

bool TAppearanceProbe::Start(const std::vector<std::string>& Env, const std::string& ErrPath) {
  FErrPath = ErrPath;
  if (!FChild.Start({MIXER_APPEARANCE_PROBE}, Env, ErrPath)) {
    ADD_FAILURE() << "cannot start " << MIXER_APPEARANCE_PROBE;
    return false;
  }
  // With no line within ten seconds, word stays empty, so the check below fails and quotes an
  // empty line.
  const auto line = FChild.ReadLine(FirstLineTimeout);
  std::istringstream in(line.value_or(""));
  std::string word;
  in >> word >> FStartMs;
  std::string rest;
  // The rest of the line after the time is the reading; its leading space is skipped by Parse's
  // stream.
  std::getline(in, rest);
  const auto reading = Parse(rest);
  if (word != "start" || !reading) {
    ADD_FAILURE() << "the probe did not report a first reading: \"" << line.value_or("") << "\"\n" << Errors();
    return false;
  }
  FFirst = *reading;
  return true;
}

std::optional<TDesktopAppearance> TAppearanceProbe::NextChange(std::chrono::milliseconds Timeout) {
  const auto line = FChild.ReadLine(Timeout);
  if (!line) return std::nullopt;
  // rfind at position 0 tests for a prefix; 7 is the length of "change ".
  if (line->rfind("change ", 0) != 0) {
    ADD_FAILURE() << "unexpected line from the probe: " << *line;
    return std::nullopt;
  }
  return Parse(line->substr(7));
}

int TAppearanceProbe::Finish() {
  const int code = FChild.Finish(FinishTimeout);
  // Changes not asked for are passed over; the last line tells the time.
  while (const auto line = FChild.ReadLine(1s)) {
    // 8 is the length of "stopped "; when no such line comes, FStopMs keeps -1.
    if (line->rfind("stopped ", 0) == 0) FStopMs = std::stod(line->substr(8));
  }
  return code;
}

std::string TAppearanceProbe::Errors() const { return ReadFile(FErrPath); }
