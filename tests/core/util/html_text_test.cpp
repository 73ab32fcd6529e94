#include <gtest/gtest.h>

#include "core/util/html_text.h"

namespace quellix {
namespace {

TEST(HtmlTextTest, MarkupCharactersBecomeEntities) {
  EXPECT_EQ(htmlEscape("<script>alert('x') & \"y\"</script>"),
            "&lt;script&gt;alert(&#39;x&#39;) &amp; &quot;y&quot;&lt;/script&gt;");
  EXPECT_EQ(htmlEscape("Kathmandu — नेपाल"), "Kathmandu — नेपाल");
  EXPECT_EQ(htmlEscape(""), "");
}

}  // namespace
}  // namespace quellix
