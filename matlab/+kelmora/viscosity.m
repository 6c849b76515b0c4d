function varargout = viscosity(varargin)
%VISCOSITY  Dynamic viscosity of the mixture, Pa s.
%   mu = kelmora.viscosity(T, y) gives 0.001 sum over j of y_j 10^(VISA(j) (1/T - 1/VISB(j))).
%   T: temperature, K; y: mole fractions, [S..., count] (the components along the last
%   dimension); T expands against the states S. mu has the shape S.
%
%   [mu, dmu] = kelmora.viscosity(T, y) also gives dmu.dT (Pa s/K, shape S) and dmu.dy
%   (Pa s, [S..., count], dmu.dy(i, k) the derivative by y(i, k)).
%
%   kelmora.viscosity(..., 'DataSet', ds) uses the data set ds (kelmora.data_set).
[varargout{1:max(nargout, 1)}] = kelmora.call('viscosity', varargin{:});
