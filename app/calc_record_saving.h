#pragma once
// The save of the calculation record right after the user saved, deleted or imported favorites or
// saved a macro slot.

class UiServices;

// Saves the record's changes at once; when the file cannot be written the user is told (message
// 1292, as for every file the program could not write), since the change they just made would
// otherwise stay in this run only. True when saved.
bool SaveCalcRecordOrTell(UiServices& ui);
bool SaveCalcRecordOrTell();
