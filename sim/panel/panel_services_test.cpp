/*
 * Checks the service table from the caller's side, with a handler that logs what reaches it. Each
 * test fetches the shared table and calls services through it, while the ServiceBinding in scope
 * decides whether those calls arrive anywhere. The log is compared as a whole and in order, so a
 * call that is missing, doubled or misplaced fails the test. Two of the handler's services throw,
 * to show how an exception turns into a problem.
 */
#include "sim/panel/panel_services.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace merrow::sim::panel {
namespace {

// InitializeElements, KillElements and InstallMouse leave no trace, so the log cannot tell whether
// they ran.
class RecordingHandler final : public PanelServiceHandler {
 public:
  void QueryElements(gauge::ElementHeader*) override { calls.push_back("query"); }
  void InstallElements(gauge::ElementHeader*, void*) override {
    throw std::runtime_error("no room");
  }
  void InitializeElements(gauge::ElementHeader*) override {}
  // An int carries no what() to quote, unlike the runtime_error above.
  void UpdateElements(gauge::ElementHeader*) override { throw 7; }
  void LayOutElements(gauge::ElementHeader*) override { calls.push_back("lay out"); }
  void KillElements(gauge::ElementHeader*) override {}
  void InstallMouse(gauge::MOUSERECT*, gauge::GaugeHeader*, const gauge::PixelPoint*) override {}
  void RegisterMouse(gauge::MOUSERECT*, gauge::GaugeHeader*, bool registered) override {
    calls.push_back(registered ? "register" : "unregister");
  }
  void TriggerKeyEvent(std::uint32_t eventId, std::uint32_t value) override {
    calls.push_back("key " + std::to_string(eventId) + " " + std::to_string(value));
  }
  // The two variable services write different fields, so a test can tell which of them ran.
  void InitializeVar(gauge::MODULE_VAR& var) override { var.hostType = 0x21; }
  void LookUpVar(gauge::MODULE_VAR& var) override { var.value.number = 4; }
  void Problem(std::string text) override { calls.push_back("problem: " + text); }

  std::vector<std::string> calls;
};

TEST(PanelServicesTest, TheTableReachesTheBoundHandlerOnly) {
  gauge::PanelServices& services = *ServiceBinding::Table();
  RecordingHandler handler;
  services.element_list_query(nullptr);  // nothing bound: nothing happens
  {
    // Bound for this block only: the key event after it must find the table unbound again.
    ServiceBinding binding(handler);
    RecordingHandler other;
    // The braces make a temporary; with parentheses the statement would declare a variable named
    // other.
    EXPECT_THROW(ServiceBinding{other}, std::logic_error);
    services.element_list_query(nullptr);
    // Generate and plot both reach LayOutElements, hence two "lay out" entries.
    services.element_list_generate(nullptr, 0);
    services.element_list_plot(nullptr);
    services.mouse_list_register(nullptr, nullptr);
    services.mouse_list_unregister(nullptr, nullptr);
    // The handler logs in decimal, so 0x1011c appears as 65820.
    services.trigger_key_event(0x1011c, 5);
    EXPECT_TRUE(other.calls.empty());
  }
  services.trigger_key_event(1, 1);
  EXPECT_EQ(handler.calls, (std::vector<std::string>{"query", "lay out", "lay out", "register",
                                                     "unregister", "key 65820 5"}));
}

TEST(PanelServicesTest, VariablesAreInitialisedAndLookedUpEachByItsService) {
  gauge::PanelServices& services = *ServiceBinding::Table();
  RecordingHandler handler;
  ServiceBinding binding(handler);
  gauge::MODULE_VAR var{0x6b};
  services.initialize_var(&var);
  EXPECT_EQ(var.hostType, 0x21u);
  EXPECT_EQ(var.value.number, 0.0) << "initialize_var reads no value";
  services.lookup_var(&var);
  EXPECT_EQ(var.value.number, 4.0);
  // Null is told as a problem before the handler's LookUpVar, which takes a reference, could be
  // called.
  services.lookup_var(nullptr);
  EXPECT_EQ(handler.calls, (std::vector<std::string>{"problem: lookup_var on no variable"}));
}

TEST(PanelServicesTest, AnExceptionInAServiceBecomesAProblem) {
  gauge::PanelServices& services = *ServiceBinding::Table();
  RecordingHandler handler;
  ServiceBinding binding(handler);
  services.element_list_install(nullptr, nullptr);
  services.element_list_update(nullptr);
  // The what() text follows the service's name; a thrown value without one leaves just "failed".
  EXPECT_EQ(handler.calls, (std::vector<std::string>{"problem: element_list_install: no room",
                                                     "problem: element_list_update failed"}));
}

}  // namespace
}  // namespace merrow::sim::panel
