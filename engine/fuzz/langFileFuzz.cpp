// Language files: any bytes load into some list of strings (a string cut short at the end is dropped), and a
// table over that language answers every id, in range or not.
#include "fuzzSupport.h"

#include "core/memStream.h"
#include "i18n/lang.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  std::vector<U8> bytes(data, data + size);
  auto* language = new LangFile("Fuzz");
  MemStream stream(U32(bytes.size()), bytes.data(), true, false);
  language->load(&stream);

  LangTable table;
  table.addLanguage(language);
  size_t total = 0;
  for (S32 id = -2; id <= S32(language->getStringCount()) + 1; id++)
    if (const char* text = table.getString(id))
      total += std::strlen(text);
  (void)total;
  return 0;
}
