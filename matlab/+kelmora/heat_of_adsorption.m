function varargout = heat_of_adsorption(varargin)
%HEAT_OF_ADSORPTION  Heat of adsorption of each component, kJ/mol (negative: heat is released).
%   dh = kelmora.heat_of_adsorption() gives a 1-by-count row for every component of the
%   data set; kelmora.heat_of_adsorption(count) for the first count.
%
%   kelmora.heat_of_adsorption(..., 'DataSet', ds) uses the data set ds (kelmora.data_set).
[varargout{1:max(nargout, 1)}] = kelmora.call('heat_of_adsorption', varargin{:});
