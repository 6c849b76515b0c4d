function varargout = molecular_weight(varargin)
%MOLECULAR_WEIGHT  Mean molecular weight of the mixture, g/mol: sum over j of y_j MOLWT(j).
%   mw = kelmora.molecular_weight(y): y holds mole fractions, [S..., count] (the components
%   along the last dimension), not normalised. mw has the shape S.
%
%   kelmora.molecular_weight(..., 'DataSet', ds) uses the data set ds (kelmora.data_set).
[varargout{1:max(nargout, 1)}] = kelmora.call('molecular_weight', varargin{:});
