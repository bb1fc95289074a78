/*
 * Brings the demo to the state its first frame starts from, in two halves split at the key wait.
 * ShowStartPrompt prints the title, builds the tables and the model and asks for a key;
 * AnswerStartPrompt reads that key and sets the start values. StartUp runs both in that order, and
 * callers that must not block between them can call each half by itself.
 */
#include "shell/startup.h"

#include "geometry/trig_tables.h"
#include "model/craft_model.h"
#include "model/point_index.h"

namespace orbilux {

const std::array<TitleLine, 23> kTitleScreen = {{
    {15, "Orbilux v.1b", true},
    {15, "A real-time wireframe flight demo for the EGA and VGA PC", true},
    {15, "Fly the craft, chase it, lose it and find it again", true},
    {7, "", true},
    {7, "Keys to use: (Turn NUMLOCK on!)", true},
    {15, "  General controls", true},
    {7, "Q...............Quits", true},
    {15, "  View controls", true},
    {7, "Numeric keypad..Controls your position(press 5 on the keypad", true},
    {7, "                to completly stop yourself) ", true},
    {7, "-...............Move forward", true},
    {7, "+...............Move backward", true},
    {15, "  Object controls", true},
    {7, "Arrow keys......Controls the rotation of the craft", true},
    {7, "F...............Accelerates the craft (Forward)", true},
    {7, "B...............Slows the craft (Backward)", true},
    {7, "S...............Stops the craft", true},
    {7, "A...............Toggles Auto Center, use this when you lose", false},
    {7, " the craft", true},
    {7, "C...............Stops the craft's rotation", true},
    {7, "V...............Resets the craft to starting position", true},
    {7, "", true},
    {7, "Wait a sec...", true},
}};

void ShowTitleScreen(PcServices& services) {
  services.ClearScreen();
  // No title line has colour -1, so the first line sets its colour. After that only changes do:
  // the 23 entries take eight calls.
  int16_t colour = -1;
  for (const TitleLine& line : kTitleScreen) {
    if (line.colour != colour) {
      colour = line.colour;
      services.SetTextColour(colour);
    }
    services.PrintText(line.text, line.lineEnd);
  }
}

void ShowStartPrompt(DemoState& program, PcServices& services) {
  ReadSegmentCount(program.model);
  ShowTitleScreen(services);
  BuildTrigTables(program.trig);
  LoadSegments(program.model);
  // The index is made from the loaded segments, so this must follow LoadSegments.
  BuildPointIndex(program.model, program.points);
  services.PrintText("Press any key to begin...", true);
}

void AnswerStartPrompt(DemoState& program, PcServices& services) {
  const char key = services.ReadKeyWait(1);
  program.readout.StatusText.Clear();
  // The key becomes the first status text. The length is given as 1 because a single char has no
  // terminator, and a NUL key still counts as one character.
  program.readout.StatusText.Append(std::string_view(&key, 1));

  program.pages.visiblePage = 1;
  program.pages.activePage = 0;
  FlightState& flight = program.flight;
  flight.pitch = flight.yaw = flight.pitchRate = flight.yawRate = 0;
  program.view.eyeZ = -250;
  program.view.screenZ = 0;
  program.view.viewX = program.view.viewY = program.view.viewZ = 0;
  flight.craftX = flight.craftY = 0;
  // The craft starts 10 units from the eye along z: -260 against -250.
  flight.craftZ = -260;
  program.readout.frameInBatch = 0;
  // Read last, so that the time spent waiting for the key is not counted in the first batch.
  program.readout.batchStartTick = services.ReadTickByte();
}

void StartUp(DemoState& program, PcServices& services) {
  ShowStartPrompt(program, services);
  AnswerStartPrompt(program, services);
}

}  // namespace orbilux
