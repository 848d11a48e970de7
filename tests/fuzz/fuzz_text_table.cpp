// Fuzz target: the localised text table, and its formatter with a text
// from the file as the format.

#include <cstdlib>
#include <string>

#include "framework/app/text_format.h"
#include "framework/app/text_table.h"
#include "harness.h"

VELLORAN_FUZZ_TARGET(text_table) {
    Unicode::ReadTable(data, size);
    std::u16string format(size / 2, u'\0');
    for (size_t i = 0; i < format.size(); ++i)
        format[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    const std::u16string name = u"name";
    Text_Format(format, 7, name, 2.5);
    Text_Format(format);
    for (int32_t key = 0; key < 4096; key += 257) Unicode::GetText(TextKey{key}, name, -3);
    return 0;
}
