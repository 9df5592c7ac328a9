#pragma once
// Makes the installation's ceilings, labels, objects on pipes, valve sets and room rectangles
// known to the object stream; a second call registers nothing new.
void RegisterInstallationClasses();
