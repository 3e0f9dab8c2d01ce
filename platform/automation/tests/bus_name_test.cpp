/*
 * Exercises OwnedBusName on a private session bus with two connections, the process's own and a
 * second one that acts as another program. After the steps that matter, the bus itself is asked
 * who owns the name, so the object's own view is not taken on trust; an empty answer means no
 * owner.
 */
#include "platform/automation/bus_name.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include "platform/automation/automation_bus.h"
#include "platform/automation/testing/other_connection.h"
#include "platform/automation/testing/private_bus.h"

namespace pa = platform::automation;

namespace {

constexpr const char* kName = "Test.Owned.Name";

class BusNameTest : public ::testing::Test {
  protected:
    // Fetched anew on each call, since AutomationBus::Reset drops the connection in the middle of
    // a test.
    GDBusConnection* Ours() { return pa::AutomationBus::Instance().Connection(); }
    std::string Owner() { return pa::AutomationBus::Instance().NameOwner(kName); }

    // The order matters: other_ connects to the session bus that bus_ has just started, and is
    // closed before bus_ takes it down.
    tq_testing::PrivateBus bus_;
    tq_testing::OtherConnection other_;
};

TEST_F(BusNameTest, OneOwnerAtATimeAndTheOtherIsRefusedWithoutWaiting) {
    pa::OwnedBusName first;
    ASSERT_TRUE(first.Request(Ours(), kName)) << first.error();
    EXPECT_TRUE(first.held());
    EXPECT_EQ(Owner(), pa::AutomationBus::Instance().UniqueName());
    // Asking again on the owning connection answers held.
    EXPECT_TRUE(first.Request(Ours(), kName));

    pa::OwnedBusName second;
    EXPECT_FALSE(second.Request(other_.connection(), kName));
    EXPECT_FALSE(second.held());
    EXPECT_EQ(second.error(), std::string("the bus name ") + kName + " already has an owner");
    // Not queued: the name goes nowhere once the first gives it up.
    first.Release();
    EXPECT_FALSE(first.held());
    EXPECT_EQ(Owner(), "");

    // An earlier refusal does not spoil the object: the same one succeeds once the name is free.
    EXPECT_TRUE(second.Request(other_.connection(), kName)) << second.error();
    EXPECT_EQ(Owner(), other_.UniqueName());
}

TEST_F(BusNameTest, TheNameIsGivenUpWhenTheObjectGoes) {
    {
        pa::OwnedBusName name;
        ASSERT_TRUE(name.Request(other_.connection(), kName));
        EXPECT_EQ(Owner(), other_.UniqueName());
    }
    // The connection of other_ is still open here, so the name was given up by the destructor and
    // not by a disconnect.
    EXPECT_EQ(Owner(), "");
}

TEST_F(BusNameTest, AnObjectHoldsOneNameOnOneConnection) {
    pa::OwnedBusName name;
    ASSERT_TRUE(name.Request(Ours(), kName));
    // Refused although this other name is free; the error gives the name already held, not the one
    // asked for.
    EXPECT_FALSE(name.Request(Ours(), "Test.Another.Name"));
    EXPECT_EQ(name.error(), std::string("already holding the bus name ") + kName);
    EXPECT_FALSE(name.Request(other_.connection(), kName));
    EXPECT_EQ(Owner(), pa::AutomationBus::Instance().UniqueName());
}

TEST_F(BusNameTest, AClosedConnectionFailsTheRequestAndLetsGoOfAHeldName) {
    pa::OwnedBusName held;
    ASSERT_TRUE(held.Request(Ours(), kName));
    // The bus drops the name with the connection, though the object still has it.
    pa::AutomationBus::Reset();
    EXPECT_EQ(Owner(), "");
    // Release has to clear the held state even though the connection it was requested on is gone.
    held.Release();
    EXPECT_FALSE(held.held());

    g_dbus_connection_close_sync(other_.connection(), nullptr, nullptr);
    pa::OwnedBusName late;
    EXPECT_FALSE(late.Request(other_.connection(), kName));
    // Only the start of the text is compared, as the reason after it varies with the failure.
    EXPECT_EQ(late.error().rfind("cannot request the bus name: ", 0), 0u) << late.error();
    EXPECT_FALSE(late.Request(nullptr, kName));
    EXPECT_EQ(late.error(), "cannot request the bus name: no session bus");
}

}  // namespace
