#include "xml/XmlStreamCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A small limit keeps the texts short; the log reader's tests take the program's own.
const int kLimit = 3;

// Whether the check refuses the text handed over in slices of the size (0: whole).
bool Refuses(const std::string& text, size_t sliceSize)
{
    CXmlStreamCheck check(kLimit);
    const size_t step = sliceSize == 0 ? std::max<size_t>(text.size(), 1) : sliceSize;
    bool taken = true;
    for (size_t done = 0; done < text.size() && taken; done += step)
        taken = check.Take(text.data() + done, std::min(step, text.size() - done));
    return !taken;
}

} // namespace

// Whatever the slices, an element's attributes are its '=' outside quoted values; markup that
// holds no elements counts for nothing, and what follows it counts again.
TEST(XmlStreamCheckTest, CountsTheAttributesOfEachStartTagWhereverTheSlicesCutIt)
{
    const std::string over = "<e a='' b='' c='' d=''/>";
    struct Case
    {
        const char* what;
        std::string text;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"as many attributes as the limit", "<r a='' b=\"\" c = ''/>", false},
        {"one more", "<r a='' b='' c=''  d=''></r>", true},
        {"one more in a child", "<r a='' b='' c=''>" + over + "</r>", true},
        {"each element counts its own", "<r a='' b='' c=''><e a='' b='' c=''/><e a='' b='' c=''></e></r>", false},
        {"'>', '=' and quotes in values", "<r a='>=\"' b=\"'=>\" c='a=b'>x</r>", false},
        {"a value longer than the limit", "<r a='=======' b='' c=''/>", false},
        {"one more after a long value", "<r a='=======' b='' c='' d=''/>", true},
        {"'=', '>' and quotes in text", "<r>= = = = ' \" > = = =</r>", false},
        {"in text longer than the limit after a short tag", "<r a=''>" + std::string(40, '=') + "</r>", false},
        {"end tags", "<r a='' b='' c=''></r  ><e a='' b='' c=''/>", false},
        {"a comment", "<r><!-- " + over + " ' \" = > - - --></r>", false},
        {"after a comment", "<r><!-- x -->" + over + "</r>", true},
        {"a comment that \"<!-->\" does not end", "<r><!-->" + over + " --></r>", false},
        {"a comment that \"<!--->\" does not end", "<r><!--->" + over + " --></r>", false},
        {"a CDATA section", "<r><![CDATA[" + over + " ]> ] > ' \" ]]></r>", false},
        {"after a CDATA section", "<r><![CDATA[x]]]>" + over + "</r>", true},
        {"processing instructions", "<?xml version='1.0'?><?p " + over + " ' > ?><r/>", false},
        {"after a processing instruction", "<?p x?\?>" + over, true},
        {"a document type", "<!DOCTYPE r SYSTEM 'a>[\"'><r/>", false},
        {"after a document type", "<!DOCTYPE r SYSTEM \"a>'\">" + over, true},
        {"an internal subset",
         "<!DOCTYPE r [<!ELEMENT r ANY><!ATTLIST r a CDATA '>]\"'><!-- ]> " + over + " --><?p ]> " + over +
             " ?> %p; ]><r/>",
         false},
        {"after an internal subset", "<!DOCTYPE r [<!ELEMENT r ANY>] >" + over, true},
        {"an unknown \"<!\" tag up to its '>' outside quotes", "<r><!x '>'>" + over + "</r>", true},
        // The parser stops there with an error; the check need not count on.
        {"a '<' in a value ends the tag", "<r a='<' b='' c='' d=''/>", false},
    };
    for (const Case& c : cases) {
        for (size_t slice : {0, 1, 2, 3, 5, 7, 11, 64}) {
            EXPECT_EQ(Refuses(c.text, slice), c.refused) << c.what << ", slices of " << slice;
        }
    }
}

// The parser is never given the attribute past the limit: a byte at a time, the byte refused is
// the '=' that makes one too many. Every slice after it is refused as well.
TEST(XmlStreamCheckTest, RefusesTheSliceThatHoldsTheAttributePastTheLimit)
{
    for (const std::string& text : {std::string("<r a='=' b='' c=''\n d='' e=''/>"),
                                    std::string("<!-- = = = = --><r>text = = = =<e a='' b='' c='' d=''/></r>")}) {
        CXmlStreamCheck check(kLimit);
        size_t refusedAt = text.size();
        for (size_t at = 0; at < text.size() && refusedAt == text.size(); ++at) {
            if (!check.Take(text.data() + at, 1))
                refusedAt = at;
        }
        EXPECT_EQ(refusedAt, text.find("d=") + 1) << text;
        EXPECT_TRUE(check.Refused());
        EXPECT_FALSE(check.Take("<x/>", 4));
        EXPECT_EQ(check.Describe(), "XML element with more than 3 attributes");
    }
}
