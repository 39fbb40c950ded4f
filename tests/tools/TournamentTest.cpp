// The tournament program as a script writer runs it: what it refuses before it plays, and the
// wars it traces, also those that come from a power joining an alliance.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/GeneratedData.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

struct TRun {
  int Exit = -1;
  std::string Out;
  std::string Errors;
};

using generated_data::ReadAll;

// Runs the tournament with Arguments, its output and errors kept in Folder.
TRun RunTournament(const fs::path& Folder, const std::string& Arguments) {
  const fs::path Out = Folder / "out.txt", Errors = Folder / "errors.txt";
  const int Status = std::system(("\"" BRENMOOR_TOURNAMENT "\" " + Arguments + " > \"" + Out.string() + "\" 2> \"" +
                                  Errors.string() + "\"")
                                     .c_str());
  return {WIFEXITED(Status) ? WEXITSTATUS(Status) : -1, ReadAll(Out), ReadAll(Errors)};
}

// Four land zones in a row.
constexpr const char* RowMap =
    "Zone=0,0,100,0,100,100,0,100;West;0;1#\n"
    "Zone=100,0,200,0,200,100,100,100;Middle;0;0#2#\n"
    "Zone=200,0,300,0,300,100,200,100;East;0;1#3#\n"
    "Zone=300,0,400,0,400,100,300,100;Far;0;2#\n";

// A run that would compare a script with the built-in default under another file's name, or
// leave a misspelt power off the side, stops before a game with a message that names the fault.
TEST(Tournament, RefusesWhatWouldMisleadBeforeItPlays) {
  const TScratchFolder Folder("brenmoor-tournament");
  const std::string Missing = "\"" + (Folder.Path() / "NoSuchFile.brmai").string() + "\"";
  const struct {
    std::string Arguments;
    std::string Message;
  } Cases[] = {
      {"--versus " + Missing, "--versus: cannot read the script " + (Folder.Path() / "NoSuchFile.brmai").string()},
      {"--variants " + Missing, "--variants: cannot read the script"},
      {"--script " + Missing, "--script: cannot read the script"},
      // A folder is no script either.
      {"--versus \"" + Folder.Path().string() + "\"", "--versus: cannot read the script"},
      {"--side Germany,Itlay", "--side: 'Itlay' is no great power of Standard.brmscen (its great powers: Germany, Italy,"},
      {"--side germany", "--side: 'germany' is no great power"},
      {"--side ,", "is no great power"},
      {"--recheck", "--recheck goes with --variants"},
      {"--bogus", "unknown option --bogus"},
      // A scenario the game refuses is told with the game's words.
      {"--folder \"" + Folder.Path().string() + "\" --scenario Broken.brmscen --script \"" + Folder.Write("Idle.brmai", "Version(4.0);\n") +
           "\"",
       "the scenario gives no ImpulseRate"},
  };
  Folder.Write("row.brmmap", RowMap);
  Folder.Write("Broken.brmscen", "MapSet=row.brmmap\nNationCount=0\n");
  for (const auto& C : Cases) {
    const TRun R = RunTournament(Folder.Path(), "--seeds 1 --impulses 1 " + C.Arguments);
    EXPECT_EQ(R.Exit, 2) << C.Arguments;
    EXPECT_NE(R.Errors.find(C.Message), std::string::npos) << C.Arguments << ": " << R.Errors;
    EXPECT_EQ(R.Out.find("Game of seed"), std::string::npos) << C.Arguments;
  }
  // Every table's columns are told by --help.
  const TRun Help = RunTournament(Folder.Path(), "--help");
  EXPECT_EQ(Help.Exit, 0);
  for (const char* Column : {"share ", "alive ", "spent ", "research levels", "losses ", "first ms", "ahead, behind, even",
                             "95% interval", "verdict ", "war60, war120, war240", "Germany ", "recheck "})
    EXPECT_NE(Help.Out.find(Column), std::string::npos) << Column;
}

// Albion (Allies) and Ruritania (Axis) are at war by their alliances. Freedonia has no alliance
// and stands at 100 with Albion both ways: at the first upkeep it joins the Allies, and so goes
// to war with Ruritania, and no change record tells it.
constexpr const char* JoiningScenario =
    "Description=A power joins an alliance\n"
    "MapSet=row.brmmap\n"
    "NationCount=3\n"
    "Alliance=Allies\n"
    "Alliance=Axis\n"
    "Nation=Albion,Allies,1,Albish,0,2=100;,,0,0,100,0,,1,0,\n"
    "Nation=Ruritania,Axis,1,Ruritanian,0,,,0,0,100,0,,2,0,\n"
    "Nation=Freedonia,,1,Freedonian,0,0=100;,,0,0,100,0,,3,0,\n"
    "Zone=West;5;1;0;0;x;0;0#3#2#;;1;5;0;;0;0;0;0;\n"
    "Zone=Middle;5;1;0;0;x;1;1#3#2#;;1;5;0;;0;0;0;0;\n"
    "Zone=East;5;1;0;0;x;2;2#3#2#;;1;5;0;;0;0;0;0;\n"
    "Zone=Far;2;0;0;0;x;2;;;0;2;0;;0;0;0;0;\n"
    "ImpulseRate=3\n";

TEST(Tournament, TracesAWarThatComesFromJoiningAnAlliance) {
  const TScratchFolder Folder("brenmoor-tournament");
  Folder.Write("row.brmmap", RowMap);
  Folder.Write("Joining.brmscen", JoiningScenario);
  Folder.Write("Idle.brmai", "Version(4.0);\n");
  const std::string In = "--folder \"" + Folder.Path().string() + "\" --scenario Joining.brmscen --script \"" +
                         (Folder.Path() / "Idle.brmai").string() + "\" --seeds 1 --impulses 3 --quiet";
  const TRun Traced = RunTournament(Folder.Path(), In + " --trace-wars");
  ASSERT_EQ(Traced.Exit, 0) << Traced.Errors << Traced.Out;
  EXPECT_NE(Traced.Out.find("impulse 0 ("), std::string::npos) << Traced.Out;
  EXPECT_NE(Traced.Out.find(": Ruritania at war with Freedonia; by an alliance: Freedonia joined the alliance Allies\n"),
            std::string::npos)
      << Traced.Out;
  // Allies are not at war, and a war that stood from the start did not fall to war here.
  EXPECT_EQ(Traced.Out.find("Albion at war with"), std::string::npos) << Traced.Out;
  // Once: the pair stays at war.
  EXPECT_EQ(Traced.Out.find(" at war with "), Traced.Out.rfind(" at war with ")) << Traced.Out;
  // Without the option the same game traces nothing.
  const TRun Plain = RunTournament(Folder.Path(), In);
  ASSERT_EQ(Plain.Exit, 0) << Plain.Errors;
  EXPECT_EQ(Plain.Out.find(" at war with "), std::string::npos) << Plain.Out;
}

}  // namespace
