#pragma once

#include "q7g/values/Vector.h"

class MbFaceShell;
class MbSolid;

struct InertiaProperties {
  double area = 0;
  // Negative for a shell that faces inward. Volume and mass mean something only for a closed shell.
  double volume = 0;
  double mass = 0;
  // The centre of mass; for an open shell or one without volume, that of the faces.
  MbCartPoint3D centre;

  void Init() { *this = {}; }
};

// Exact for polygons. Curved faces are measured to about the relative accuracy, but no worse than 1e-5; tapered and
// free-form ones may miss that by a factor of ten.
InertiaProperties MeasureShell(const MbFaceShell& shell, double accuracy = 1e-5);

// A null solid, or one without a shell, gives zeros.
void MassInertiaProperties(const MbSolid* solid, double density, double accuracy, InertiaProperties& properties);
