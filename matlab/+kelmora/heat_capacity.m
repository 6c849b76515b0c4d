function varargout = heat_capacity(varargin)
%HEAT_CAPACITY  Molar heat capacity of the mixture, kJ/(mol K).
%   cp = kelmora.heat_capacity(T, y) gives the sum over j of y_j cp_j(T), cp_j the
%   component's cubic polynomial in T. T: temperature, K; y: mole fractions, [S..., count];
%   T expands against the states S. cp has the shape S.
%
%   [cp, dcp] = kelmora.heat_capacity(T, y) also gives dcp.dT, kJ/(mol K^2).
%
%   kelmora.heat_capacity(..., 'DataSet', ds) uses the data set ds (kelmora.data_set).
[varargout{1:max(nargout, 1)}] = kelmora.call('heat_capacity', varargin{:});
