// The heat of adsorption of a component in kJ/mol, shared by PUGDH and the
// array interface.
#pragma once

#include "components.hpp"

namespace kelmora::props::heat_of_adsorption {

// A multiplication by 0.001, not a division by 1000: hydrogen's value is
// therefore -7.140000000000001, the double nearest the product.
inline double component(const data::DataSet& ds, std::int64_t i) { return ds.DHADS[i] * data::KILO; }

}  // namespace kelmora::props::heat_of_adsorption
