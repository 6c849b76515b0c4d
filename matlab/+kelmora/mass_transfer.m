function varargout = mass_transfer(varargin)
%MASS_TRANSFER  Mass-transfer coefficient of each component: (MTCK(j) / P) 720.
%   k = kelmora.mass_transfer(P) gives the coefficients of every component of the data set;
%   kelmora.mass_transfer(P, count) those of the first count. P: pressure, of any shape S
%   (the model states no unit for it or for the coefficients). k is [S..., count].
%   P = +0 gives +Inf, P = -0 gives -Inf.
%
%   [k, dk] = kelmora.mass_transfer(P) also gives dk.dP, [S..., count].
%
%   kelmora.mass_transfer(..., 'DataSet', ds) uses the data set ds (kelmora.data_set).
[varargout{1:max(nargout, 1)}] = kelmora.call('mass_transfer', varargin{:});
