/*
 * Checks how a module's name is cut from its path and how its exports are read, using a fake
 * loader in place of a real module file. The contract tests share one valid set of structures in
 * the fixture and then break it piece by piece. Since reading stops at the first problem, the
 * order of those breaks decides which message is expected.
 */
#include "sim/panel/module_contract.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_module_loader.h"
#include "tests/support/named_case.h"

namespace merrow::sim::panel {
namespace {

using test_support::PrintTo;

struct NameCase {
  const char* name;
  // The path handed to ModuleNameOf; the field after it is the name expected back.
  const char* path;
  const char* module;
};

class ModuleNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(ModuleNameTest, IsTheFileNameWithoutGau) {
  EXPECT_EQ(ModuleNameOf(GetParam().path), GetParam().module);
}

// The cases cover both kinds of slash, an upper-case extension, a dot inside the name, and a path
// ending in a slash, which gives an empty name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModuleNameTest,
    testing::Values(NameCase{"a bare file", "kwo_smokelamp.gau", "kwo_smokelamp"},
                    NameCase{"a POSIX folder", "/opt/fs/gauges/Zedra_adf.gau", "Zedra_adf"},
                    NameCase{"a Windows folder", "C:\\FS\\Gauges\\PMV_Vorn.tq.GAU", "PMV_Vorn.tq"},
                    NameCase{"another extension stays", "gauges/lamp.dll", "lamp.dll"},
                    NameCase{"only the extension is no name", "gauges/.gau", ".gau"},
                    NameCase{"a folder alone", "gauges/", ""}),
    test_support::CaseName());

class ModuleContractTest : public testing::Test {
 protected:
  ModuleContractTest() {
    // One header with one root element is enough to pass, as only the first entry of the element
    // list is checked.
    header.elementList = rootList;
    linkage.gauges[0] = &header;
  }

  // Gives the error text for a set of exports, or an empty string when they are accepted.
  std::string Problem(std::map<std::string, void*> exports) {
    loader.Add("m.gau", {std::move(exports), nullptr});
    try {
      ReadModuleContract("m", *loader.Load("m.gau"));
    } catch (const PanelError& error) {
      return error.what();
    }
    return "";
  }

  gauge::ElementHeader root;
  gauge::ElementHeader* rootList[1] = {&root};
  gauge::GaugeHeader header;
  gauge::GaugeLinkage linkage;
  gauge::GaugeImportTable imports;
  platform::FakeModuleLoader loader;
};

TEST_F(ModuleContractTest, FindsTheGaugesAndThePanelsEntry) {
  loader.Add("m.gau", {{{"Linkage", &linkage}, {"ImportTable", &imports}}, nullptr});
  const ModuleContract contract = ReadModuleContract("m", *loader.Load("m.gau"));
  EXPECT_EQ(contract.linkage, &linkage);
  EXPECT_EQ(contract.panels, &imports.panels);
  EXPECT_EQ(contract.gauges, (std::vector<gauge::GaugeHeader*>{&header}));
  // The panels entry may come second, after another module's.
  imports.end.id = imports.panels.id;
  // The id must be nonzero for the second entry to be considered, so another module's id is used
  // here instead of 0.
  imports.panels.id = 0x0E;
  EXPECT_EQ(ReadModuleContract("m", *loader.Load("m.gau")).panels, &imports.end);
}

TEST_F(ModuleContractTest, NamesTheModuleAndWhatIsWrong) {
  EXPECT_EQ(Problem({{"ImportTable", &imports}}), "m exports no Linkage");
  EXPECT_EQ(Problem({{"Linkage", &linkage}}), "m exports no ImportTable");
  const std::map<std::string, void*> both = {{"Linkage", &linkage}, {"ImportTable", &imports}};
  // The faults pile up from here without being undone, and each new one is met earlier in the
  // reading than the one before.
  rootList[0] = nullptr;
  EXPECT_EQ(Problem(both), "m: a gauge has no element list");
  // The loop now ends before it reaches the header, so the empty element list goes unnoticed.
  linkage.gauges[0] = nullptr;
  EXPECT_EQ(Problem(both), "m: its Linkage lists no gauge");
  // The import table is checked before the gauges, so this message replaces the one about the
  // empty list.
  imports.panels.id = 0;
  EXPECT_EQ(Problem(both), "m: its ImportTable asks for no panel services");
}

}  // namespace
}  // namespace merrow::sim::panel
