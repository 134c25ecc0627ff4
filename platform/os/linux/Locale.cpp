#include "platform/os/Locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <mutex>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MIXER_LEAK_CHECKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define MIXER_LEAK_CHECKS 1
#endif
#ifdef MIXER_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// The variables that decide the numeric locale, in the order the C library
// consults them; the answer is kept until one of them changes.
std::string NumericLocaleSettings() {
  std::string key;
  for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG", "LOCPATH"}) {
    const char* value = std::getenv(name);
    key += value ? value : "";
    key += '\n';
  }
  return key;
}

char LookUpSeparator() {
#ifdef MIXER_LEAK_CHECKS
  // The C library keeps a copy of LOCPATH from every such call and never
  // frees it. The loss is a few bytes per change of the settings, since the
  // answer is kept; the leak checker is told not to count it.
  __lsan_disable();
#endif
  // The empty name asks for the locale the environment names, without
  // touching the process-wide locale that other code formats numbers with.
  locale_t locale = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
#ifdef MIXER_LEAK_CHECKS
  __lsan_enable();
#endif
  if (locale == static_cast<locale_t>(0)) return '.';
  const char* radix = ::nl_langinfo_l(RADIXCHAR, locale);
  char separator = '.';
  if (radix && radix[0] != '\0' && radix[1] == '\0' && static_cast<unsigned char>(radix[0]) < 0x80)
    separator = radix[0];
  ::freelocale(locale);
  return separator;
}

}  // namespace

char DecimalSeparator() {
  static std::mutex lock;
  static std::string settings;
  static char separator = 0;
  std::lock_guard guard(lock);
  std::string current = NumericLocaleSettings();
  if (separator == 0 || current != settings) {
    separator = LookUpSeparator();
    settings = std::move(current);
  }
  return separator;
}
