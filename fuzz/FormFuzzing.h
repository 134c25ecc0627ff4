#pragma once
// What the form fuzz targets share: the program's classes registered once,
// settings kept in memory, and checks on a parsed tree and what was built.

class TComponent;
struct TFormObject;

namespace fuzzing {

// Registers the classes the program's forms name, over the headless host
// with a settings registry in memory, so that nothing outside the process
// is read or changed. Returns true, for a static initialiser.
bool PrepareFormReading();

// Aborts (a finding) unless the tree prints to text that parses back to a
// tree that prints the same. A tree whose floats the text cannot carry is
// skipped, as the printer documents.
void CheckPrintsBack(const TFormObject& Tree);

// Frees a component the reader created and runs what it posted meanwhile.
void FreeCreated(TComponent* Component);

}  // namespace fuzzing
