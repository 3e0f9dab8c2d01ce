/*
 * Checks length-prefixed UTF-16 strings and a variant that owns one.
 */
#include "platform/oleaut.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Bstr, HoldsItsLengthAndATerminator) {
    BSTR text = SysAllocString(u"abc");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 3u);
    EXPECT_EQ(text[3], u'\0');
    uint32_t bytes = 0;
    // The four bytes before the text hold its length in bytes without the terminator: 3 units of 2
    // bytes give 6.
    std::memcpy(&bytes, reinterpret_cast<char*>(text) - 4, 4);
    EXPECT_EQ(bytes, 6u);
    SysFreeString(text);
    // Embedded zeros count; a null text gives zeros of that length.
    const char16_t units[] = {u'a', 0, u'b'};
    BSTR withZero = SysAllocStringLen(units, 3);
    EXPECT_EQ(SysStringLen(withZero), 3u);
    SysFreeString(withZero);
    BSTR blank = SysAllocStringLen(nullptr, 2);
    EXPECT_EQ(blank[0], 0);
    EXPECT_EQ(SysStringLen(blank), 2u);
    SysFreeString(blank);
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
    // 0x7FFFFFFF units take 0xFFFFFFFE bytes; with prefix and terminator the size no longer fits
    // 32 bits.
    EXPECT_EQ(SysAllocStringLen(nullptr, 0x7FFFFFFF), nullptr);
}

TEST(Variant, ClearFreesItsTextAndEmptiesIt) {
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(v.vt, VT_EMPTY);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(u"x");
    // This frees the string, so a SysFreeString() here would free it twice.
    EXPECT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(v.vt, VT_EMPTY);
    EXPECT_EQ(v.bstrVal, nullptr);
    EXPECT_EQ(VariantClear(nullptr), E_POINTER);
    EXPECT_TRUE(FAILED(E_FAIL));
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
}

}  // namespace
