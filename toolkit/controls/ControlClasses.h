#pragma once
// Makes the toolkit's controls known to stored forms by class name.

// Registers every control of the toolkit (and the platform's classes they
// build on). Calling it again is harmless.
void RegisterControlClasses();
