#pragma once
// Registers the platform's control and form classes, so that stored forms
// can create them by class name.

void RegisterUIClasses();
