function varargout = enthalpy(varargin)
%ENTHALPY  Molar enthalpy of the mixture relative to 273.1499938964844 K, kJ/mol.
%   h = kelmora.enthalpy(T, y) gives cp(T) (T - 273.1499938964844), cp the mixture's heat
%   capacity at T (not its integral). T: temperature, K; y: mole fractions, [S..., count];
%   T expands against the states S. h has the shape S.
%
%   [h, dh] = kelmora.enthalpy(T, y) also gives dh.dT, kJ/(mol K) (not the heat capacity).
%
%   kelmora.enthalpy(..., 'DataSet', ds) uses the data set ds (kelmora.data_set).
[varargout{1:max(nargout, 1)}] = kelmora.call('enthalpy', varargin{:});
