/*
 * Checks dotted IPv4 text at three levels: functions that accept or refuse plain strings, the
 * conversion to and from a fixed-width form padded with spaces, and an edit control that holds
 * this form while a scripted user types into it. The table tests call the functions directly and
 * need no dialog. The edit tests open a dialog with one edit for each test and destroy it
 * afterwards, so text, caret and settings left by one test do not reach the next.
 */
#include "UiTestSupport.h"

#include "ui/IPConfigCheck.h"
#include "ui/KQIPEdit.h"

namespace {

// An address is four parts of one to three digits, each at most 255; leading zeros pass as long as
// the part stays within three digits. Three bare dots count as empty and so depend on allowEmpty,
// just like "". The value 4294967297 is 2^32 + 1, which would wrap to a harmless-looking 1 in 32
// bits.
TEST(IPAddress, ValidationCases)
{
    struct Case {
        const char* text;
        BOOL allowEmpty;
        bool valid;
    } cases[] = {
        {"255.255.255.255", FALSE, true},
        {"010.1.1.1", FALSE, true},
        {"0.0.0.0", FALSE, true},
        {"256.1.1.1", FALSE, false},
        {"1.1.1", FALSE, false},
        {"1..1.1", FALSE, false},
        {".1.1.1", FALSE, false},
        {"1.1.1.1.", FALSE, false},
        {"1.1.1.a", FALSE, false},
        {"1.1.1.1.1", FALSE, false},
        {"1.1.1.256", FALSE, false},
        {"", TRUE, true},
        {"", FALSE, false},
        {"...", TRUE, true},
        {"...", FALSE, false},
        // Long digit runs are refused, not read into an overflowing number.
        {"0001.1.1.1", FALSE, false},
        {"1.1.1.0255", FALSE, false},
        {"99999999999999999999.1.1.1", FALSE, false},
        {"4294967297.1.1.1", FALSE, false},
    };
    // Comparing with FALSE first turns the BOOL into a bool, so a nonzero result other than 1
    // still equals true.
    for (const auto& c : cases)
        EXPECT_EQ(IsValidIPAddress(c.text, c.allowEmpty) != FALSE, c.valid) << c.text;
}

// The mask form is 15 characters: four octets padded on the left to three places, with dots at
// offsets 3, 7 and 11.
TEST(IPAddress, MaskFormRoundTrip)
{
    std::string out;
    CIPMaskCheck::FormatForMask(out, "1.2.3.4");
    EXPECT_EQ(out, "  1.  2.  3.  4");
    CIPMaskCheck::FormatForMask(out, "192.168.1.10");
    EXPECT_EQ(out, "192.168.  1. 10");
    CIPMaskCheck::FormatForMask(out, "1.2345.3.4"); // a long octet ends the conversion
    EXPECT_EQ(out, "  1");
    // An empty octet stops the conversion like a long one: the octets finished before it remain,
    // without a dot after them.
    CIPMaskCheck::FormatForMask(out, "1..3.4");
    EXPECT_EQ(out, "  1");

    CIPMaskCheck check;
    EXPECT_TRUE(check.GetAddress(out, "192.168.  1. 10"));
    EXPECT_EQ(out, "192.168.1.10");
    EXPECT_FALSE(check.GetAddress(out, "   .   .   .   "));
    check.m_bAllowEmpty = TRUE;
    EXPECT_TRUE(check.GetAddress(out, "   .   .   .   "));
    EXPECT_EQ(out, "");
}

TEST(IPAddress, LanConfigurationCases)
{
    struct Case {
        const char* address;
        const char* mask;
        const char* gateway;
        int32_t error;
    } cases[] = {
        {"10.0.0.5", "255.0.0.0", "10.1.1.1", IPCFG_OK},
        {"10.0.0.5", "255.0.0.0", "11.1.1.1", IPCFG_BAD_GATEWAY},
        {"10.0.0.5", "255.0.255.0", "", IPCFG_BAD_MASK},
        {"10.0.0.5", "255.255.255.255", "", IPCFG_BAD_MASK},
        {"10.0.0.5", "255.255.255", "", IPCFG_BAD_MASK},
        {"127.0.0.1", "255.0.0.0", "", IPCFG_BAD_ADDRESS},
        {"127.0.0.1", "", "", IPCFG_OK},
        {"10.0.0.5", "", "10.0.0.1", IPCFG_BAD_MASK},
        {"", "", "", IPCFG_BAD_ADDRESS},
        {"224.0.0.1", "255.255.255.0", "", IPCFG_BAD_ADDRESS},
        {"0.1.1.1", "", "", IPCFG_BAD_ADDRESS},
        {"192.168.1.2", "255.255.0.0", "", IPCFG_BAD_MASK}, // fewer bits than the class C network
        {"192.168.1.2", "255.255.255.0", "192.168.1.1", IPCFG_OK},
        {"172.16.0.1", "255.255.240.0", "172.16.15.254", IPCFG_OK},
        {"999999999.1.1.1", "", "", IPCFG_BAD_ADDRESS},
        {"10.0.0.5", "255.0.0.0", "10.0.0", IPCFG_BAD_GATEWAY},
        // Parts of more than three digits are the address's fault, not the gateway's.
        {"010.000.001.009", "255.0.0.0", "10.0.0.1", IPCFG_OK},
        {"0010.0.0.5", "255.0.0.0", "10.0.0.1", IPCFG_BAD_ADDRESS},
        {"10.0.0.0005", "", "", IPCFG_BAD_ADDRESS},
        {"1.0000.0.5", "", "", IPCFG_BAD_ADDRESS},
    };
    for (const auto& c : cases) {
        // Reset for each row, so a code left by the previous row cannot pass for this one's.
        int32_t error = -1;
        ValidateIPConfiguration(c.address, c.mask, c.gateway, &error);
        EXPECT_EQ(error, c.error) << c.address << " / " << c.mask << " / " << c.gateway;
    }
    // A true result means the configuration was refused, and the error pointer may be null.
    EXPECT_TRUE(ValidateIPConfiguration("junk", "", "", nullptr));

    uint8_t b[4];
    // Here too FALSE means success. The last argument picks the byte order: TRUE puts the first
    // octet in b[0], FALSE puts it in b[3]. ASSERT stops the test before b is read if nothing was
    // parsed.
    ASSERT_FALSE(ParseIPv4Address("192.168.1.10", b, TRUE));
    EXPECT_EQ(b[0], 192);
    EXPECT_EQ(b[3], 10);
    ASSERT_FALSE(ParseIPv4Address("192.168.1.10", b, FALSE));
    EXPECT_EQ(b[0], 10);
    EXPECT_EQ(b[3], 192);
    EXPECT_TRUE(ParseIPv4Address("192.168.1", b, TRUE));
}

const DialogTemplate kTemplate{901, "IP", 0, 0, {{20, CtrlKind::Edit, "", CS_NONE, {}}}};

struct IPDialog : CDialog {
    IPDialog() : CDialog(&kTemplate) {}
    BOOL OnInitDialog() override
    {
        ip.SubclassDlgItem(20, this);
        return CDialog::OnInitDialog();
    }
    CKQIPEdit ip;
};

class IPEditTest : public ScriptedUiTest {
protected:
    void SetUp() override { OpenModeless(dlg); }
    void TearDown() override { dlg.DestroyWindow(); }
    ControlState& State() { return *dlg.FindState(20); }
    IPDialog dlg;
    // Declared after dlg because it is built from a reference to it, and members are initialized
    // in order of declaration.
    DialogUser user{dlg};
};

// Octets start at offsets 0, 4, 8 and 12. Typed digits stay at the left of their octet, unlike the
// right-aligned form SetAddress shows. The dot takes the caret from 9 to 12, over two blanks and
// the literal at 11.
TEST_F(IPEditTest, TypingFillsTheMaskAndDotJumpsOnlyAfterDigits)
{
    EXPECT_EQ(dlg.ip.GetData(), "   .   .   .   ");
    user.Type(20, "192.168.1");
    EXPECT_EQ(dlg.ip.GetData(), "192.168.1  .   ");
    EXPECT_EQ(State().selEnd, 9); // just after the 1

    user.Type(20, ".");
    EXPECT_EQ(State().selEnd, 12); // first position of the fourth octet
    user.Type(20, ".");            // inside the empty fourth octet: nothing happens
    EXPECT_EQ(State().selEnd, 12);

    std::string address;
    EXPECT_FALSE(dlg.ip.GetAddress(address)); // the fourth octet is still empty
    user.Type(20, "7x");
    EXPECT_EQ(Beeps(), 1);
    EXPECT_TRUE(dlg.ip.GetAddress(address));
    EXPECT_EQ(address, "192.168.1.7");
}

TEST_F(IPEditTest, SetAddressKeepsTheShownAddressOnEmptyOrInvalidInput)
{
    EXPECT_TRUE(dlg.ip.SetAddress("10.0.0.1"));
    EXPECT_EQ(dlg.ip.GetData(), " 10.  0.  0.  1");
    EXPECT_FALSE(dlg.ip.SetAddress(""));
    EXPECT_FALSE(dlg.ip.SetAddress("300.0.0.1"));
    EXPECT_EQ(dlg.ip.GetData(), " 10.  0.  0.  1");
    dlg.ip.m_bAllowEmpty = TRUE;
    EXPECT_FALSE(dlg.ip.SetAddress("")); // an empty address never clears the edit
    EXPECT_EQ(dlg.ip.GetData(), " 10.  0.  0.  1");
}

TEST_F(IPEditTest, KeysAndPaste)
{
    user.Type(20, "1");
    user.Key(20, VK_RIGHT);
    EXPECT_EQ(State().selEnd, 2);
    user.Key(20, VK_RIGHT);
    EXPECT_EQ(State().selEnd, 4); // skips the literal
    user.Key(20, VK_HOME);
    // The caret is at 0 after Home, so Backspace has nothing to its left to remove.
    user.Type(20, "\b");
    EXPECT_EQ(dlg.ip.GetData(), "1  .   .   .   ");

    dlg.ip.ClearData();
    Clip("10.20.30.40");
    user.Paste(20);
    std::string address;
    EXPECT_TRUE(dlg.ip.GetAddress(address));
    EXPECT_EQ(address, "10.20.30.40");
    EXPECT_EQ(State().selEnd, 0);
}

} // namespace
