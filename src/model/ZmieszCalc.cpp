// The least the network passes ask of a mixing system; the equipment model's calculation
// completes it.
#include "model/Zmiesz.h"

double TZmieszObject::ConnectionFlow() const { return G1 == EmptyReal ? 0 : G1; }

double TZmieszObject::GetTpPrim() const { return TpPrim; }

void TZmieszObject::UpdateFromSupply(double g) { G1 = g; }
